/*
 * Sends balloons to the desktop's notification service over the session bus and reports clicks on
 * them. notify() asks for the service's capabilities to choose between plain and escaped text,
 * then sends the balloon without waiting for its id. The id arrives later through the event loop
 * and is kept in shownIds, where actionInvoked() looks it up when a click is signalled.
 */
#include "FreedesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
constexpr int CallTimeoutMs = 2000;

// The action a click on the notification's body invokes.
const QString DefaultAction = QStringLiteral("default");
// With 32 ids held, a 33rd pushes out the oldest, and a click on that notification is no longer
// reported.
constexpr int ShownIdsKept = 32;

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QObject *parent) : NotificationService(parent)
{
    QDBusConnection::sessionBus().connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                                          SLOT(actionInvoked(uint, QString)));
}

bool FreedesktopNotifications::readsMarkup()
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetCapabilities"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, CallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
}

bool FreedesktopNotifications::notify(const QString &title, const QString &text, const QString &iconName, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("frostwick")}};
    // The 0 replaces no earlier notification, so each balloon is a new one. The action list holds
    // pairs of key and label.
    call << appName() << uint(0) << iconName << title << body(text, readsMarkup())
         << QStringList{DefaultAction, QStringLiteral("Restore")} << hints << qint32(timeoutMs);
    // Not waited for: a service the bus has to start first must not hold up
    // the check that raised the balloon.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, CallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<uint> reply = *w;
        // An error reply carries no id, so nothing is recorded for it.
        if (reply.isValid()) {
            shownIds.append(reply.value());
            while (shownIds.size() > ShownIdsKept)
                shownIds.removeFirst();
        }
        w->deleteLater();
    });
    // True means the call was sent, not that the service has shown the balloon.
    return true;
}

// The service signals actions on other programs' notifications too, so the id must be one that was
// handed to this object.
void FreedesktopNotifications::actionInvoked(uint id, const QString &key)
{
    if (key == DefaultAction && shownIds.contains(id))
        emit clicked();
}
