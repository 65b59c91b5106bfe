#pragma once

#include "DesktopTray.h"

#include <QAbstractNativeEventFilter>
#include <QString>

#include <xcb/xcb.h>

// The notification areas of a freedesktop session as they come and go: the
// XEmbed tray selection's owner (XFIXES reports each change of it, a tray
// that ends included) and, on the session bus, the StatusNotifier watcher's
// name, its host signals, and any client leaving the bus (a watcher need not
// say that its host went).
class FreedesktopTrayWatch final : public TrayWatch, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit FreedesktopTrayWatch(QObject *parent = nullptr);
    ~FreedesktopTrayWatch() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private slots:
    void nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);
    void hostsChanged();

private:
    void watchSelection();

    xcb_atom_t selection = XCB_ATOM_NONE;
    int selectionNotify = -1;   // the XFIXES event's code; -1 where there is none
};
