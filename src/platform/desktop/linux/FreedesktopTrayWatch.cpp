/*
 * Turns X selection events and session bus signals into one signal, changed(), which says that
 * something may have changed but not what. The X and the bus side are set up independently, so
 * either works where the other is missing. One change can raise the signal several times, and a
 * receiver has to look up the present state itself.
 */
#include "FreedesktopTrayWatch.h"

#include "XTraySelection.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <xcb/xfixes.h>

#include <cstdlib>

namespace {

const QString Bus = QStringLiteral("org.freedesktop.DBus");
const QString Watcher = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

FreedesktopTrayWatch::FreedesktopTrayWatch(QObject *parent) : TrayWatch(parent)
{
    // Comes before the bus check, whose early return would otherwise leave the X tray unwatched.
    watchSelection();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(Bus, QStringLiteral("/org/freedesktop/DBus"), Bus, QStringLiteral("NameOwnerChanged"), this,
                SLOT(nameOwnerChanged(QString, QString, QString)));
    // From whoever owns the watcher's name, now or later.
    for (const char *signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        bus.connect(QString(), QStringLiteral("/StatusNotifierWatcher"), Watcher, QString::fromLatin1(signal), this,
                    SLOT(hostsChanged()));
}

FreedesktopTrayWatch::~FreedesktopTrayWatch()
{
    // The code is set just before the filter is installed, so -1 means there is no filter to
    // remove.
    if (selectionNotify >= 0 && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void FreedesktopTrayWatch::watchSelection()
{
    xcb_connection_t *x = XTraySelection::connection();
    if (!x)
        return;
    // This reply belongs to the connection and must not be freed, unlike the others here.
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(x, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return;
    // XFIXES requires the client to state its version before other requests; the reply itself is
    // not needed.
    std::free(xcb_xfixes_query_version_reply(x, xcb_xfixes_query_version(x, 5, 0), nullptr));
    const QByteArray name = XTraySelection::name();
    // The 0 creates the atom if need be, so a tray that starts later can be watched for.
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return;
    selection = atom->atom;
    std::free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_xfixes_select_selection_input(x, root, selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // No reply is awaited for the request above, so it could otherwise sit in the output buffer.
    xcb_flush(x);
    // The server assigns each extension its first event code: with 87 and an offset of 0, the code
    // is 87.
    selectionNotify = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool FreedesktopTrayWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result)
{
    Q_UNUSED(result);
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event sent by another client: 215 is 87 with that bit set. The cast is
    // valid only once the code has matched.
    if ((event->response_type & ~0x80) == selectionNotify
        && reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event)->selection == selection)
        emit changed();
    // False lets Qt handle the event as well.
    return false;
}

void FreedesktopTrayWatch::nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner)
{
    Q_UNUSED(oldOwner);
    // A host is a client of its own (its unique name goes when it ends);
    // the watcher is known by its name.
    if (name == Watcher || (name.startsWith(QLatin1Char(':')) && newOwner.isEmpty()))
        emit changed();
}

void FreedesktopTrayWatch::hostsChanged() { emit changed(); }
