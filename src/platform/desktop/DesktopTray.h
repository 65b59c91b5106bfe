#pragma once

#include <QObject>
#include <QString>

#include <memory>

// What the desktop offers the program's icon and its balloons, asked the
// desktop directly. Qt's own check must not be asked before a tray is there:
// on its first call it settles for the whole run whether icons go to a
// StatusNotifier host, so a host that starts after the program would never
// get the icon.
namespace DesktopTray {

enum class Host {
    None,
    // The tray embeds the icon and passes the mouse on (an XEmbed tray, the
    // Windows notification area).
    Embedding,
    // A StatusNotifier host, through the watcher on the session bus.
    StatusNotifier,
};

// The host a tray icon made now would go to: a StatusNotifier host where one
// is registered (as Qt prefers it), else an embedding tray, else none.
Host current();
bool isPresent(Host host);

} // namespace DesktopTray

// Tells when a notification area may have come or gone: the desktop's own
// news of it (the tray selection changing hands, the StatusNotifier watcher
// or a host coming or going on the bus), so nothing is asked while nothing
// changes. What is there now is asked of DesktopTray again.
class TrayWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Only while the icon is wanted does the answer matter.
    virtual void setWanted(bool wanted) { Q_UNUSED(wanted); }

signals:
    void changed();
};

std::unique_ptr<TrayWatch> makeTrayWatch();

// The desktop's notification service, for balloons where no tray shows them.
class NotificationService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when there is no service to take it.
    virtual bool notify(const QString &title, const QString &text, const QString &iconName, int timeoutMs) = 0;
    // Whether the service reads a notification's body as markup, so plain
    // text has to be escaped for it.
    virtual bool readsMarkup() = 0;

    // The body a service must be given for the user to read `text` exactly:
    // lines ended with LF alone (a CR, as the Windows balloon needs it, is a
    // character of its own there, shown as a space or a box), and '&', '<'
    // and '>' escaped where it reads markup.
    static QString body(const QString &text, bool markup)
    {
        QString lines = text;
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        return markup ? lines.toHtmlEscaped() : lines;
    }

signals:
    // The user clicked a notification this service showed.
    void clicked();
};

// The platform's notification service; null where balloons only go through
// the tray.
std::unique_ptr<NotificationService> makeNotificationService();
