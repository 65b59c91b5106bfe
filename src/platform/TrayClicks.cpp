#include "TrayClicks.h"

TrayClicks::Outcome TrayClicks::clicked(Click click, qint64 atMs)
{
    if (click == Click::LeftDouble)
        return Outcome::Restore;
    if (host == Host::StatusNotifier) {
        // The host reports no double-clicks, so a click is the only way back
        // there; the host's own menu answers a right click.
        return click == Click::Left || click == Click::Middle ? Outcome::Restore : Outcome::Nothing;
    }
    if (click != Click::Right)
        return Outcome::Nothing;
    if (lastRightAtMs >= 0 && atMs - lastRightAtMs <= intervalMs) {
        lastRightAtMs = -1;   // a third click starts a new pair
        return Outcome::Restore;
    }
    lastRightAtMs = atMs;
    return Outcome::MenuAfterInterval;
}
