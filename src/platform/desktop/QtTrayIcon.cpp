#include "QtTrayIcon.h"

#include <QAction>
#include <QColor>
#include <QCursor>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleHints>

#include <algorithm>

namespace {

QIcon drawnIcon()
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 60, 120), 2));
    painter.setBrush(QColor(120, 180, 240));
    painter.drawEllipse(2, 2, 18, 18);
    painter.end();
    return QIcon(pixmap);
}

QSystemTrayIcon::MessageIcon messageIcon(TrayIcon::BalloonIcon icon)
{
    switch (icon) {
    case TrayIcon::BalloonIcon::Information: return QSystemTrayIcon::Information;
    case TrayIcon::BalloonIcon::Warning: return QSystemTrayIcon::Warning;
    case TrayIcon::BalloonIcon::Critical: return QSystemTrayIcon::Critical;
    case TrayIcon::BalloonIcon::None: break;
    }
    return QSystemTrayIcon::NoIcon;
}

TrayClicks::Host clicksHost(DesktopTray::Host host)
{
    return host == DesktopTray::Host::StatusNotifier ? TrayClicks::Host::StatusNotifier : TrayClicks::Host::Embedding;
}

} // namespace

QtTrayIcon::QtTrayIcon(const QIcon &icon, QObject *parent)
    : TrayIcon(parent), programIcon(icon.isNull() ? drawnIcon() : icon), trayWatch(makeTrayWatch()),
      notifications(makeNotificationService())
{
    sinceStart.start();
    contextMenu.setObjectName(QStringLiteral("trayMenu"));
    QAction *restore = contextMenu.addAction(QStringLiteral("Restore"), this, &TrayIcon::restoreRequested);
    restore->setObjectName(QStringLiteral("trayRestore"));
    contextMenu.setDefaultAction(restore);

    menuDelay.setSingleShot(true);
    connect(&menuDelay, &QTimer::timeout, this, [this] { contextMenu.popup(menuAt); });
    lingering.setSingleShot(true);
    connect(&lingering, &QTimer::timeout, this, [this] {
        if (!wanted && tray)
            tray->hide();
    });

    // Queued: one change can come as several pieces of news (a tray's
    // selection and its client both going), and is looked at once they are in.
    connect(trayWatch.get(), &TrayWatch::changed, this, &QtTrayIcon::trayChanged, Qt::QueuedConnection);
    if (notifications)
        connect(notifications.get(), &NotificationService::clicked, this, &TrayIcon::restoreRequested);
}

QtTrayIcon::~QtTrayIcon()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

// Qt's embedded icon turns the second press of a double-click into a
// double-click event, which it reports only for the left button: the second
// right click of a pair is seen here.
bool QtTrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton
        && qstrcmp(watched->metaObject()->className(), "QSystemTrayIconSys") == 0) {
        // Handled once the event is through: restoring removes the icon,
        // and the widget the event is on with it.
        QMetaObject::invokeMethod(this, [this] { clicked(TrayClicks::Click::Right); }, Qt::QueuedConnection);
    }
    return TrayIcon::eventFilter(watched, event);
}

bool QtTrayIcon::makeIcon()
{
    if (tray)
        return true;
    const DesktopTray::Host host = DesktopTray::current();
    if (host == DesktopTray::Host::None)
        return false;
    // Qt asks the same question again as it makes the icon, and keeps that
    // answer for the rest of the run.
    iconHost = host;
    clicks.emplace(clicksHost(host), QGuiApplication::styleHints()->mouseDoubleClickInterval());
    tray = std::make_unique<QSystemTrayIcon>(programIcon);
    connect(tray.get(), &QSystemTrayIcon::activated, this, &QtTrayIcon::activated);
    connect(tray.get(), &QSystemTrayIcon::messageClicked, this, &TrayIcon::restoreRequested);
    // A StatusNotifier host shows the menu itself, from the one published
    // with the icon. An embedding tray passes the right click on: the menu
    // waits out the double-click interval, as a second right click restores.
    if (host == DesktopTray::Host::StatusNotifier)
        tray->setContextMenu(&contextMenu);
    else
        qApp->installEventFilter(this);
    return true;
}

bool QtTrayIcon::isAvailable() const
{
    return tray ? DesktopTray::isPresent(iconHost) : DesktopTray::current() != DesktopTray::Host::None;
}

bool QtTrayIcon::show(const QString &tooltip)
{
    wanted = true;
    lingering.stop();
    trayWatch->setWanted(true);
    tip = tooltip;
    if (!makeIcon())
        return present = false;
    tray->setToolTip(tip);
    tray->show();
    return present = isAvailable();
}

void QtTrayIcon::trayChanged()
{
    if (!wanted)
        return;
    const bool hadIcon = tray != nullptr;
    if (!makeIcon())
        return;
    const bool now = hadIcon ? DesktopTray::isPresent(iconHost) : true;
    if (now == present)
        return;
    present = now;
    if (!present) {
        emit disappeared();
        return;
    }
    // Qt docks an icon it had shown into an XEmbed tray that comes back by
    // itself, but does not list it with a StatusNotifier watcher that started
    // anew: shown again, it registers with the one there now.
    if (hadIcon && iconHost == DesktopTray::Host::StatusNotifier)
        tray->hide();
    tray->setToolTip(tip);
    tray->show();
    emit appeared();
}

bool QtTrayIcon::showBalloon(const QString &title, const QString &text, BalloonIcon icon, int timeoutMs)
{
    if (!wanted)
        return false;
    const int shownMs = std::clamp(timeoutMs, MinimumBalloonMs, MaximumBalloonMs);
    // An embedding tray shows Qt's own balloon over the icon. Everywhere else
    // the balloon is a notification, sent here rather than by Qt, which
    // would hand over the text as markup and, but for errors, offer no
    // click on it.
    const bool overTheIcon = tray && tray->isVisible() && iconHost == DesktopTray::Host::Embedding && isAvailable();
    if (overTheIcon || (!notifications && tray && tray->isVisible())) {
        tray->showMessage(title, text, messageIcon(icon), shownMs);
        return true;
    }
    return notifications && notifications->notify(title, text, iconName(icon), shownMs);
}

bool QtTrayIcon::hide()
{
    wanted = false;
    trayWatch->setWanted(false);
    menuDelay.stop();
    contextMenu.hide();
    const bool wasShown = tray && tray->isVisible();
    const int doubleClickMs = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const qint64 sinceClickMs = lastClickAtMs < 0 ? doubleClickMs : sinceStart.elapsed() - lastClickAtMs;
    if (wasShown && sinceClickMs < doubleClickMs)
        lingering.start(int(doubleClickMs - sinceClickMs));
    else if (tray)
        tray->hide();
    return wasShown;
}

void QtTrayIcon::setMenuActions(const QList<QAction *> &actions)
{
    contextMenu.addSeparator();
    contextMenu.addActions(actions);
}

void QtTrayIcon::activated(QSystemTrayIcon::ActivationReason reason)
{
    if (const std::optional<TrayClicks::Click> click = clickFor(reason))
        clicked(*click);
}

void QtTrayIcon::clicked(TrayClicks::Click click)
{
    lastClickAtMs = sinceStart.elapsed();
    // A click on an icon that only stays for the rest of a double-click.
    if (!clicks || !wanted)
        return;
    switch (clicks->clicked(click, sinceStart.elapsed())) {
    case TrayClicks::Outcome::Restore:
        menuDelay.stop();
        emit restoreRequested();
        break;
    case TrayClicks::Outcome::MenuAfterInterval:
        menuAt = QCursor::pos();
        menuDelay.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        break;
    case TrayClicks::Outcome::Nothing: break;
    }
}

std::optional<TrayClicks::Click> QtTrayIcon::clickFor(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger: return TrayClicks::Click::Left;
    case QSystemTrayIcon::DoubleClick: return TrayClicks::Click::LeftDouble;
    case QSystemTrayIcon::Context: return TrayClicks::Click::Right;
    case QSystemTrayIcon::MiddleClick: return TrayClicks::Click::Middle;
    case QSystemTrayIcon::Unknown: break;
    }
    return std::nullopt;
}

QString QtTrayIcon::iconName(BalloonIcon icon)
{
    switch (icon) {
    case BalloonIcon::Information: return QStringLiteral("dialog-information");
    case BalloonIcon::Warning: return QStringLiteral("dialog-warning");
    case BalloonIcon::Critical: return QStringLiteral("dialog-error");
    case BalloonIcon::None: break;
    }
    return QStringLiteral("frostwick");
}
