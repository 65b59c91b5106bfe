/*
 * Finds out which kind of notification area the session has at this moment, asking the session bus
 * for a StatusNotifier host and the X server for the tray selection's owner. No answer is kept:
 * each DesktopTray call asks again and blocks until the replies are in. A failed question counts
 * as no tray of that kind.
 */
#include "DesktopTray.h"

#include "FreedesktopNotifications.h"
#include "FreedesktopTrayWatch.h"
#include "XTraySelection.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

const QString Watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
// In milliseconds: a watcher that does not answer holds the caller up this long, then counts as
// having no host.
constexpr int CallTimeoutMs = 2000;

bool statusNotifierHostRegistered()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface *busDaemon = bus.isConnected() ? bus.interface() : nullptr;
    // Asked of the bus first: a watcher the bus would start on demand is not
    // a host.
    if (!busDaemon || !busDaemon->isServiceRegistered(Watcher).value())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(Watcher, QStringLiteral("/StatusNotifierWatcher"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    // Get takes an interface and a property; the watcher's interface has the same name as its
    // service.
    get << Watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, CallTimeoutMs);
    // Get wraps the value in a variant, hence the two unwrapping steps. An error or a timeout
    // gives another message type.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}

// An XEmbed tray is there while a client owns the screen's tray selection.
bool embeddingTrayOwned()
{
    xcb_connection_t *connection = XTraySelection::connection();
    if (!connection)
        return false;
    const QByteArray selection = XTraySelection::name();
    // The 1 means "only if it exists", so asking does not create the atom.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(selection.size()), selection.constData()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t name = atom->atom;
    std::free(atom);
    if (name == XCB_ATOM_NONE)
        return false;   // never interned: no tray has ever been on this display
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, name), nullptr);
    if (!owner)
        return false;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

// The screen number of the display name (":1.0" is screen 0 of display 1).
int displayScreen()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // Searched from the colon on, so dots in a host name do not count: "my.host:1.2" has its colon
    // at 7 and the dot at 9, giving screen 2. ":1" has no dot and gives 0.
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

} // namespace

xcb_connection_t *XTraySelection::connection()
{
    // Null when Qt runs on another platform plugin, such as Wayland.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

QByteArray XTraySelection::name() { return "_NET_SYSTEM_TRAY_S" + QByteArray::number(displayScreen()); }

DesktopTray::Host DesktopTray::current()
{
    // Where both kinds are there, StatusNotifier wins and the X server is not asked.
    if (statusNotifierHostRegistered())
        return Host::StatusNotifier;
    return embeddingTrayOwned() ? Host::Embedding : Host::None;
}

bool DesktopTray::isPresent(Host host)
{
    // Asks after the given kind alone: a tray of the other kind does not make up for one that
    // went.
    switch (host) {
    case Host::StatusNotifier: return statusNotifierHostRegistered();
    case Host::Embedding: return embeddingTrayOwned();
    case Host::None: break;
    }
    return false;
}

std::unique_ptr<TrayWatch> makeTrayWatch()
{
    return std::make_unique<FreedesktopTrayWatch>();
}

std::unique_ptr<NotificationService> makeNotificationService()
{
    return std::make_unique<FreedesktopNotifications>();
}
