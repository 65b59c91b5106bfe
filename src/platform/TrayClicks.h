#pragma once

#include <QtGlobal>

// What a click on the tray icon means. The two kinds of notification area
// report clicks differently: one that embeds the icon (an XEmbed tray, the
// Windows notification area) passes the mouse on, double-clicks included; a
// StatusNotifier host only calls the item's Activate (once per click, three
// times on a double-click) and SecondaryActivate (a middle click), and shows
// the menu itself.
class TrayClicks {
public:
    enum class Host { Embedding, StatusNotifier };
    enum class Click { Left, LeftDouble, Right, Middle };
    enum class Outcome {
        Nothing,
        Restore,
        // A right click on an embedding tray: the menu opens once the
        // double-click interval has passed without a second right click.
        MenuAfterInterval,
    };

    TrayClicks(Host host, int doubleClickIntervalMs) : host(host), intervalMs(doubleClickIntervalMs) {}

    // `atMs` is a steady clock's reading when the click arrived.
    Outcome clicked(Click click, qint64 atMs);

private:
    Host host;
    int intervalMs;
    qint64 lastRightAtMs = -1;
};
