/*
 * Turns the download counts of ended checks into balloon signals. A check that asked for downloads
 * goes to pageMissed or pageSeen, which share missing, missingSinceMs and told. The last of these
 * limits an outage to one balloon and permits the one on return.
 */
#include "PageOutageWatch.h"

#include "AlertPorts.h"
#include "CheckSettings.h"
#include "Clock.h"

QString PageOutageWatch::outageTitle() { return QStringLiteral("Frostwick cannot reach the closings page"); }
QString PageOutageWatch::backTitle() { return QStringLiteral("Frostwick can reach the closings page again"); }
QString PageOutageWatch::backText() { return QStringLiteral("The checks read the page again."); }

QString PageOutageWatch::outageText(CheckDownloads::Trouble trouble)
{
    QString reason = QStringLiteral("no answer");
    if (trouble == CheckDownloads::Trouble::NotThePage)
        reason = QStringLiteral("not the closings page");
    else if (trouble == CheckDownloads::Trouble::ProxyRefused)
        reason = QStringLiteral("the proxy refused");
    return QStringLiteral("Reason: ") + reason + QLatin1Char('.');
}

PageOutageWatch::PageOutageWatch(const Clock &clock, const TrayPort &tray, const CheckSettings &settings, QObject *parent)
    : QObject(parent), clock(clock), tray(tray), settings(settings)
{
}

void PageOutageWatch::checkEnded(const CheckDownloads &downloads)
{
    // allFailed() is false when nothing was asked for, so without this an empty check would count
    // as the page seen.
    if (downloads.made == 0)
        return;
    if (downloads.allFailed())
        pageMissed(downloads.lastTrouble);
    else
        pageSeen();
}

void PageOutageWatch::pageMissed(CheckDownloads::Trouble trouble)
{
    const qint64 now = clock.steadyMs();
    if (!missing) {
        missing = true;
        missingSinceMs = now;
    }
    // Leaving here keeps told false, so a later failed check tries again. With the first miss at
    // 0, a check at 1799999 ms is too early and one at 1800000 is due.
    if (told || now - missingSinceMs < OutageMs || !balloonsReachUser())
        return;
    told = true;
    emit balloonDue(outageText(trouble), outageTitle(), OutageIcon);
}

void PageOutageWatch::pageSeen()
{
    // Kept before the reset, which must happen even when no balloon can be shown.
    const bool wasTold = told;
    missing = false;
    told = false;
    if (wasTold && balloonsReachUser())
        emit balloonDue(backText(), backTitle(), BackIcon);
}

bool PageOutageWatch::balloonsReachUser() const
{
    return tray.inTray() && settings.showPopup();
}
