#include "DiagnosticsLog.h"
#include "Program.h"
#include "SingleCopy.h"
#include "MainWindow.h"
#include "StartFolder.h"
#include "RunningMark.h"
#include "ProgramVersion.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>


int main(int argc, char *argv[])
{
    // First, so that an installer started at any moment after sees it.
    const RunningMark running;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Frostwick"));
    QApplication::setOrganizationName(QStringLiteral("The Brindlecove"));
    QApplication::setApplicationVersion(QStringLiteral(FROSTWICK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("frostwick"));
    // The program lives on in the notification area with no window shown,
    // and closing the options or the about box must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // Before anything can go wrong: what is said on standard error is kept.
    DiagnosticsLog diagnostics(DiagnosticsLog::defaultFilePath());
    diagnostics.install();
    // Started from the Windows log-on entry or the Start menu: run where the
    // school list is. A folder that cannot be entered leaves the program
    // where it was started.
    if (const auto folder = StartFolder::forArguments(QCoreApplication::arguments(), userDocumentsFolder))
        QDir::setCurrent(*folder);

    // Schools.txt lies in the current folder: one copy per folder.
    SingleCopy copy(QDir::currentPath(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    switch (copy.claim()) {
    case SingleCopy::Claim::Handed:
        return 0;
    case SingleCopy::Claim::NotAnswering:
        qCritical("Frostwick already runs on the list in this folder, but does not answer.");
        return 1;
    case SingleCopy::Claim::First:
    case SingleCopy::Claim::Unguarded:
        break;
    }

    Program program;
    QObject::connect(&program, &Program::ending, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&copy, &SingleCopy::raiseRequested, &program, &Program::bringForward);
    if (!program.start())
        return 1;
    if (!program.tray().inTray())
        program.window().show();
    return app.exec();
}
