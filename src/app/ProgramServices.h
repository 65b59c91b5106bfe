#pragma once

#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

class Clock;
class EventPump;
class MediaPlayer;
class TrayIcon;
class PageSource;
class Autostart;
class SchoolListStore;
class SettingsStore;

// The outside world as the program meets it: the clock, the page download,
// the tray icon, the song player, the watch-list file, the settings store
// and the log-on entry. `real()` gives the desktop's own; tests swap single pieces
// for fakes.
struct ProgramServices {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<EventPump> pump;
    std::unique_ptr<PageSource> pages;
    std::unique_ptr<TrayIcon> trayIcon;
    std::unique_ptr<MediaPlayer> player;
    std::unique_ptr<SchoolListStore> schoolList;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<Autostart> autostart;
    std::function<QString()> programFolder;
    // Drawn once, for the tray icon and the main window.
    QIcon programIcon;

    ProgramServices();
    ProgramServices(ProgramServices &&) noexcept;
    ProgramServices &operator=(ProgramServices &&) noexcept;
    ~ProgramServices();

    // Fills every piece that is still empty with the real one.
    static ProgramServices real(ProgramServices overrides = {});
};
