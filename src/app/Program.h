#pragma once

#include "Pause.h"
#include "SongAlert.h"
#include "Tray.h"
#include "ProgramServices.h"
#include "WatchList.h"
#include "CheckCycle.h"
#include "PageOutageWatch.h"
#include "SchoolFetcher.h"
#include "StatusTables.h"
#include "OptionsModel.h"
#include "Settings.h"
#include "SettingsLoader.h"
#include "SettingsTroubleNotice.h"
#include "StartupOption.h"
#include "MessageBoxes.h"

#include <QObject>
#include <QTimer>

#include <memory>

class MainWindow;

// The program: it owns the outside world's services, the settings, the
// watch list, the check cycle, the tray and the song, and the main window
// that presents them. It runs the start-up and the shut-down and carries out
// the user's commands the window forwards.
class Program final : public QObject {
    Q_OBJECT
public:
    static QString greetingText();  // "Frostwick by Quennick is now running"
    static QString closeQuestionText();
    static QString closeQuestionTitle();

    explicit Program(ProgramServices services = ProgramServices::real());
    ~Program() override;

    // The start-up sequence. False when the watch list cannot be loaded: the
    // user has been told, and the program must end at once. On success the
    // window is ready to show, or hidden in the notification area when Run
    // on Startup is on.
    bool start();

    MainWindow &window() { return *mainWindow; }
    Messages &messages() { return boxes; }

    // The parts, for the tests that drive the whole program.
    CheckCycle &checkCycle() { return cycle; }
    Tray &tray() { return trayIcon; }
    SongAlert &song() { return songAlert; }
    OptionsModel &options() { return optionsModel; }
    StartupOption &startupOption() { return startup; }
    WatchList &watchList() { return schools; }
    StatusTables &statusTables() { return tables; }
    const Settings &settings() const { return settingsInEffect; }
    QTimer &checkTimer() { return timer; }

public slots:
    void checkNow();       // File > Check for Updates
    void exitProgram();    // File > Exit
    void sendToTray();     // Send to System Tray
    // Another start on this list: the window comes forward, out of the
    // notification area or from minimised.
    void bringForward();

signals:
    // The program must end at once (Exit, Yes to the close question): the
    // owner of the event loop stops it on this signal.
    void ending();

private:
    bool mayCloseWindow();
    void endProgram();

    ProgramServices services;
    MessageBoxes boxes;
    SettingsTroubleNotice trouble;
    Settings settingsInEffect;
    OptionsModel optionsModel;
    StartupOption startup;
    SettingsLoader settingsLoader;
    StatusTables tables;
    std::unique_ptr<MainWindow> mainWindow;
    WatchList schools;
    SchoolFetcher fetcher;
    Tray trayIcon;
    SongAlert songAlert;
    Pause pause;
    CheckCycle cycle;
    PageOutageWatch outageWatch;
    QTimer timer;
    bool endingNow = false;
};
