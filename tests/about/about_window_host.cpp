// Shows the about box and the help window as a desktop test sees them, with
// no system-information tool recorded, for the accessibility test to read
// and drive. Ends by itself after a while, and when both windows are closed.

#include "AboutBox.h"
#include "MessageBoxes.h"
#include "HelpWindow.h"
#include "ProgramLauncher.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {

class NoLauncher final : public ProgramLauncher {
public:
    bool start(const QString &) override { return false; }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    NoLauncher launcher;
    MessageBoxes boxes;
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Owner"));
    owner.show();
    QPointer<AboutBox> about = new AboutBox([] { return std::optional<QString>(); }, launcher, boxes, &owner);
    QPointer<HelpWindow> help = new HelpWindow(&owner);
    about->show();
    help->show();

    QTimer::singleShot(60000, &app, &QApplication::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (about.isNull() && help.isNull())
            app.quit();
    });
    poll.start(100);
    return app.exec();
}
