#pragma once

#include "DesktopProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

#include <initializer_list>

// The session-bus side of a desktop test: who owns which name, the
// StatusNotifier watcher and host, and a notification daemon (dunst) with a
// configuration of the test's own.
namespace FreedesktopSession {

const QString WatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString NotificationsName = QStringLiteral("org.freedesktop.Notifications");
const QString ItemPath = QStringLiteral("/StatusNotifierItem");

// Asked of the bus itself: asking the daemon would make the bus start one
// through service activation, without the test's configuration.
inline bool busNameOwned(const QString &name)
{
    const QString reply = commandOutput(
        QStringLiteral("dbus-send"), {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus.NameHasOwner", QStringLiteral("string:") + name});
    return reply.contains(QStringLiteral("boolean true"));
}

inline bool busAnswers()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
        && !commandOutput(QStringLiteral("dbus-send"), {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                                        "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"})
                .isEmpty();
}

// The first of `programs` that is not installed; empty when all are.
inline QString firstMissing(std::initializer_list<const char *> programs)
{
    for (const char *program : programs) {
        if (!DesktopProcess::installed(QString::fromLatin1(program)))
            return QString::fromLatin1(program);
    }
    return QString();
}

inline QString noBusReason()
{
    return QStringLiteral("no session bus answers at DBUS_SESSION_BUS_ADDRESS=\"%1\"")
        .arg(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
}

// Whether someone takes `name` on the bus within the time.
inline bool comesUp(const QString &name, int timeoutMs = 15000)
{
    return QTest::qWaitFor([&] { return busNameOwned(name); }, timeoutMs);
}

inline QString watcherProperty(const QString &property)
{
    return commandOutput(QStringLiteral("dbus-send"),
                         {"--session", "--print-reply", "--dest=" + WatcherName, "/StatusNotifierWatcher",
                          "org.freedesktop.DBus.Properties.Get", "string:" + WatcherName, "string:" + property});
}

inline bool hostRegistered()
{
    return busNameOwned(WatcherName)
        && watcherProperty(QStringLiteral("IsStatusNotifierHostRegistered")).contains(QStringLiteral("boolean true"));
}

// The items the watcher lists, as it names them.
inline QStringList registeredItems()
{
    QStringList items;
    const QStringList lines = watcherProperty(QStringLiteral("RegisteredStatusNotifierItems")).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1String("string \"")))
            items.append(t.mid(8, t.size() - 9));
    }
    return items;
}

inline qint64 processOf(const QString &busName)
{
    const QString reply = commandOutput(QStringLiteral("dbus-send"),
                                        {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + busName});
    const qsizetype at = reply.lastIndexOf(QLatin1String("uint32 "));
    return at < 0 ? -1 : reply.mid(at + 7).trimmed().toLongLong();
}

// The bus name of the item process `pid` shows, as the watcher lists it
// (a name, or a name and an object path); empty when it shows none.
inline QString itemOf(qint64 pid)
{
    for (const QString &item : registeredItems()) {
        const QString busName = item.section(QLatin1Char('/'), 0, 0);
        if (processOf(busName) == pid)
            return busName;
    }
    return QString();
}

// The text a markup-reading server shows for a body holding no tags: the
// entities read back, the rest as it is.
inline QString markupText(QString body)
{
    return body.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// A command run to its end while this process's event loop keeps running:
// the item being called may live in this very process and have to answer.
inline QString runWhileServing(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

inline QString gdbusCall(const QString &service, const QString &path, const QString &method, const QStringList &args)
{
    return runWhileServing(QStringLiteral("gdbus"), QStringList{"call", "--session", "--dest", service, "--object-path",
                                                                 path, "--method", method, "--"}
                                                         + args);
}

// The menu the item publishes, in its order: each entry's label ("-" for a
// separator) and item id, from GetLayout's text.
inline QList<QPair<QString, int>> menuItems(const QString &service, const QString &menuPath)
{
    const QString layout =
        gdbusCall(service, menuPath, QStringLiteral("com.canonical.dbusmenu.GetLayout"), {"0", "-1", "[]"});
    QList<QPair<QString, int>> items;
    static const QRegularExpression item(QStringLiteral(R"(<\((\d+), \{([^}]*)\})"));
    static const QRegularExpression label(QStringLiteral(R"('label': <'([^']*)'>)"));
    for (const QRegularExpressionMatch &m : item.globalMatch(layout)) {
        const QString properties = m.captured(2);
        const QString text = properties.contains(QLatin1String("'separator'"))
            ? QStringLiteral("-")
            : label.match(properties).captured(1);
        items.append({text, m.captured(1).toInt()});
    }
    return items;
}

inline QString menuPathOf(const QString &service)
{
    const QString reply = gdbusCall(service, ItemPath, QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                    {"org.kde.StatusNotifierItem", "Menu"});
    static const QRegularExpression path(QStringLiteral(R"(objectpath '([^']+)')"));
    return path.match(reply).captured(1);
}

struct Notification {
    QString appName, summary, body, iconPath;
    qint64 timeoutMs = 0;
};

inline int displayedCount()
{
    return commandOutput(QStringLiteral("dunstctl"), {"count", "displayed"}).trimmed().toInt();
}

// Closes what the daemon shows and waits until it shows nothing.
inline bool closeAllNotifications()
{
    commandOutput(QStringLiteral("dunstctl"), {"close-all"});
    return QTest::qWaitFor([] { return displayedCount() == 0; }, 5000);
}

// The daemon's history, newest first.
inline QList<Notification> history()
{
    const QJsonDocument doc = QJsonDocument::fromJson(commandOutput(QStringLiteral("dunstctl"), {"history"}).toUtf8());
    QList<Notification> out;
    auto field = [](const QJsonObject &o, const char *name) {
        return o.value(QLatin1String(name)).toObject().value(QStringLiteral("data"));
    };
    for (const QJsonValue &group : doc.object().value(QStringLiteral("data")).toArray()) {
        for (const QJsonValue &n : group.toArray()) {
            const QJsonObject o = n.toObject();
            out.append({field(o, "appname").toString(), field(o, "summary").toString(), field(o, "body").toString(),
                        field(o, "icon_path").toString(),
                        // dunst keeps the time-out in microseconds
                        qint64(field(o, "timeout").toDouble()) / 1000});
        }
    }
    return out;
}

// Writes the daemon's configuration into `folder`: no history limit
// surprises, nothing from the user's configuration, notifications stay until
// closed, and icons looked up in `folder`/icons, where the information icon
// is, so the icon name a notification carries shows in its icon path.
inline QString dunstConfig(const QString &folder, const char *markup)
{
    QDir(folder).mkpath(QStringLiteral("icons"));
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    icon.save(folder + QStringLiteral("/icons/dialog-information.png"));
    const QString config = folder + QStringLiteral("/dunstrc");
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(QStringLiteral("[global]\n    markup = %1\n    history_length = 20\n    sticky_history = yes\n"
                           "    icon_path = %2/icons\n"
                           "[urgency_low]\n    timeout = 0\n[urgency_normal]\n    timeout = 0\n"
                           "[urgency_critical]\n    timeout = 0\n")
                .arg(QLatin1String(markup), folder)
                .toUtf8());
    return config;
}

// The tray hosts and the notification daemon, the pieces of the desktop a
// test starts itself at the moment it is about. The session-wide pieces (X
// server, session bus, sound server) come from tests/support/desktop-session.
// Each start below answers why its piece is not up, or an empty text once it
// is, for FROSTWICK_REQUIRE_COMPONENT.

// dunst on the session bus, with a configuration of the test's own written
// into `folder` (markup "full" or "no").
inline QString startNotificationDaemon(DesktopProcess &dunst, const QString &folder, const char *markup)
{
    const QString config = dunstConfig(folder, markup);
    if (config.isEmpty() || !dunst.start(QStringLiteral("dunst"), {"-config", config}))
        return QStringLiteral("the notification daemon (dunst) did not start");
    if (!comesUp(NotificationsName))
        return QStringLiteral("the notification daemon (dunst) did not come up on the session bus in 15 s");
    return QString();
}

// A StatusNotifier watcher, then a host (gtk-sni-tray-standalone) registered
// with it.
inline QString startStatusNotifierTray(DesktopProcess &watcher, DesktopProcess &host)
{
    if (!watcher.start(QStringLiteral("status-notifier-watcher"), {}))
        return QStringLiteral("the StatusNotifier watcher did not start");
    if (!comesUp(WatcherName))
        return QStringLiteral("the StatusNotifier watcher did not come up on the session bus in 15 s");
    if (!host.start(QStringLiteral("gtk-sni-tray-standalone"), {"--top", "--end"}))
        return QStringLiteral("the tray host (gtk-sni-tray-standalone) did not start");
    if (!QTest::qWaitFor(hostRegistered, 20000))
        return QStringLiteral("the tray host (gtk-sni-tray-standalone) did not register in 20 s");
    return QString();
}

// trayer, an XEmbed tray at the top right of the X display. Only started:
// what a test waits for (the tray selection, the panel's window, the icon
// arriving) is what it is about.
inline bool startXEmbedTray(DesktopProcess &trayer, int width = 100, int height = 24)
{
    return trayer.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "pixel",
                                                   "--width", QString::number(width), "--height",
                                                   QString::number(height)});
}

} // namespace FreedesktopSession
