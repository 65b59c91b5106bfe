#pragma once

#include "alerts/Pause.h"
#include "alerts/SongAlert.h"
#include "alerts/Tray.h"
#include "alerts/TrayWindow.h"
#include "mainwindow/ProgramServices.h"
#include "mainwindow/WatchList.h"
#include "monitor/CheckCycle.h"
#include "monitor/SchoolFetcher.h"
#include "monitor/StatusTables.h"
#include "monitor/LiveSettings.h"
#include "settings/MessageBoxPresenter.h"
#include "settings/OptionsForm.h"
#include "settings/SettingsLoader.h"
#include "settings/SettingsTroubleNotice.h"
#include "settings/StartupOption.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class ActivityLog;
class OptionsDialog;
class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class WatchListBinding;

// The main window: the activity log on the left, the watch list on the
// right, the menus, the two timers, and the start-up and shut-down of the
// program. It owns every piece of program-wide state and hands each piece to
// the parts that need it.
class MainWindow final : public QMainWindow, public TrayWindow {
    Q_OBJECT
public:
    static QString captionText();   // "Frostwick v1.0.5 by Quennick"
    static QString greetingText();  // "Frostwick by Quennick is now running"
    static QString closeQuestionText();
    static QString closeQuestionTitle();

    explicit MainWindow(ProgramServices services = ProgramServices::real(), QWidget *parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence. False when the watch list cannot be loaded: the
    // user has been told, and the program must end at once. On success the
    // window is on screen, or hidden in the notification area when Run on
    // Startup is on.
    bool start();

    // TrayWindow
    QString caption() const override;
    void minimize() override;
    void hide() override;
    void showNormal() override;

    // The parts, for the tests that drive the whole window.
    CheckCycle &checkCycle() { return cycle; }
    Tray &tray() { return trayIcon; }
    SongAlert &song() { return songAlert; }
    OptionsForm &options() { return optionsForm; }
    StartupOption &startupOption() { return startupBox; }
    WatchList &watchList() { return schools; }
    StatusTables &statusTables() { return tables; }
    const LiveSettings &liveSettings() const { return live; }
    ActivityLog &activityLog() { return *SchoolInfo; }
    QTimer &checkTimer() { return CheckTimer; }

public slots:
    void Update_Click();    // File > Check for Updates
    void Options_Click();   // File > Options
    void Exit_Click();      // File > Exit
    void about_Click();     // Help > About
    void use_Click();       // Help > Using the Program
    void Tray_Click();      // Send to System Tray

signals:
    // The program must end at once (Exit, Yes to the close question): the
    // owner of the event loop stops it on this signal.
    void ending();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildControls();
    void buildMenus();
    void bindStartupBox();
    void endProgram();

    ProgramServices services;
    MessageBoxPresenter messages;
    SettingsTroubleNotice trouble;
    LiveSettings live;
    OptionsForm optionsForm;
    StartupOption startupBox;
    SettingsLoader settingsLoader;
    StatusTables tables;

    // Widgets are children of the window; Qt deletes them.
    ActivityLog *SchoolInfo = nullptr;
    QListWidget *CheckingSchools = nullptr;
    QLineEdit *txtSchool = nullptr;
    QPushButton *AddSchool = nullptr;
    QPushButton *RemoveSchool = nullptr;
    QCheckBox *Startup = nullptr;

    WatchList schools;
    WatchListBinding *schoolsBinding = nullptr;
    SchoolFetcher fetcher;
    Tray trayIcon;
    SongAlert songAlert;
    Pause pause;
    CheckCycle cycle;
    QTimer CheckTimer;

    QPointer<OptionsDialog> optionsWindow;
    QPointer<QWidget> aboutWindow;
    QPointer<QWidget> helpWindow;
    bool endingNow = false;
};
