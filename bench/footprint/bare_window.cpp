// The cheapest program that looks like Frostwick at start-up: a Qt Widgets
// main window of the same client size in twips, the same menu bar and the
// same application set-up, and nothing else. The footprint benchmark runs it
// beside Frostwick, under the same X server, as the baseline for start-up
// time, memory and idle CPU.

#include "MainWindowLayout.h"
#include "Twips.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

namespace {

class BareWindow final : public QMainWindow {
public:
    BareWindow()
    {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        auto *client = new QWidget(this);
        const QScreen *screen = QGuiApplication::primaryScreen();
        const qreal dpi = screen ? screen->logicalDotsPerInch() : 96.0;
        client->setFixedSize(twipsSize(MainWindowLayout::ClientWidth, MainWindowLayout::ClientHeight, dpi));
        setCentralWidget(client);

        // The same captions, so the bar has the same height and text to lay out.
        QMenuBar *bar = menuBar();
        bar->setNativeMenuBar(false);
        QMenu *file = bar->addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("Check for Updates"));
        file->addAction(QStringLiteral("Options"));
        file->addAction(QStringLiteral("Exit"));
        QMenu *help = bar->addMenu(QStringLiteral("&Help"));
        help->addAction(QStringLiteral("About"));
        help->addAction(QStringLiteral("Using the Program"));
        bar->addAction(QStringLiteral("Send to System Tray"));

        layout()->setSizeConstraint(QLayout::SetFixedSize);
        setWindowTitle(QStringLiteral("Bare window baseline"));
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Frostwick"));
    QApplication::setOrganizationName(QStringLiteral("The Brindlecove"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.5"));
    QApplication::setDesktopFileName(QStringLiteral("frostwick"));
    QApplication::setQuitOnLastWindowClosed(false);

    BareWindow window;
    window.show();
    return app.exec();
}
