// The whole program (real window, real "Schools.txt" in the current folder,
// real settings, a real download of FROSTWICK_CLOSINGS_URL) driven by
// commands on standard input, one a line, so that a test can run it as
// another user and look at the files between the steps:
//
//   add <name>   click the school box, type the name, click Add School
//   remove       click Remove School
//   check        File > Check for Updates
//   log          print the activity log, then a line "end"
//   exit         File > Exit
//
// Every command is answered with "ok". The first line printed is "uid <n>".
// It ends at "exit", at the end of its input, or after a minute.

#include "AlertFakes.h"

#include "Program.h"
#include "ActivityLog.h"
#include "MainWindow.h"
#include "NetworkPageSource.h"
#include "ThreadedPageSource.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

void answer(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

template <class T>
T &part(Program &program, const char *name)
{
    T *found = program.window().findChild<T *>(QLatin1String(name));
    if (!found) {
        std::fprintf(stderr, "no %s in the main window\n", name);
        std::_Exit(3);
    }
    return *found;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    answer("uid " + QByteArray::number(::geteuid()));
    // Bounded whatever the test does: a stuck parent cannot keep it alive.
    alarm(60);

    ProgramServices services;
    DownloadLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(2000);
    limits.totalTimeout = std::chrono::milliseconds(5000);
    services.pages = std::make_unique<ThreadedPageSource>(std::make_unique<NetworkPageSource>(limits));
    services.trayIcon = std::make_unique<RecordingTrayIcon>();
    services.player = std::make_unique<RecordingPlayer>();
    services.programFolder = [] { return QStringLiteral("/opt/frostwick"); };
    Program program(std::move(services));
    if (!program.start())
        return 1;
    program.window().show();
    QCoreApplication::processEvents();

    std::string command;
    while (std::getline(std::cin, command)) {
        const QString line = QString::fromStdString(command);
        if (line.startsWith(QLatin1String("add "))) {
            auto &box = part<QLineEdit>(program, "txtSchool");
            QTest::mouseClick(&box, Qt::LeftButton);
            QTest::keyClicks(&box, line.mid(4));
            QTest::mouseClick(&part<QAbstractButton>(program, "AddSchool"), Qt::LeftButton);
        } else if (line == u"remove") {
            QTest::mouseClick(&part<QAbstractButton>(program, "RemoveSchool"), Qt::LeftButton);
        } else if (line == u"check") {
            part<QAction>(program, "Update").trigger();
        } else if (line == u"log") {
            answer(program.window().activityLog().toPlainText().toUtf8());
            answer("end");
        } else if (line == u"exit") {
            part<QAction>(program, "Exit").trigger();
            answer("ok");
            return 0;
        } else {
            std::fprintf(stderr, "unknown command: %s\n", command.c_str());
            return 2;
        }
        QCoreApplication::processEvents();
        answer("ok");
    }
    return 0;
}
