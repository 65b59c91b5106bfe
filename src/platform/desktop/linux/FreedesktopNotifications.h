#pragma once

#include "DesktopTray.h"

#include <QList>

// Notifications through org.freedesktop.Notifications on the session bus,
// the service every freedesktop desktop runs, with or without a tray.
class FreedesktopNotifications final : public NotificationService {
    Q_OBJECT
public:
    static QString appName() { return QStringLiteral("Frostwick"); }

    explicit FreedesktopNotifications(QObject *parent = nullptr);

    bool notify(const QString &title, const QString &text, const QString &iconName, int timeoutMs) override;
    bool readsMarkup() override;

private slots:
    void actionInvoked(uint id, const QString &key);

private:
    QList<uint> shownIds;
};
