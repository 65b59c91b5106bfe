#pragma once

#include "TrayWindow.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class ActivityLog;
class Clock;
class Messages;
class OptionsDialog;
class OptionsModel;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class SchoolNameCompletion;
class StartupOption;
class WatchList;
class WatchListBinding;

// The main window: the activity log on the left, the watch list on the
// right, the menus. It presents the program's parts and forwards the user's
// commands; the program (app/Program) owns the parts and decides.
class MainWindow final : public QMainWindow, public TrayWindow {
    Q_OBJECT
public:
    static QString captionText();   // "Frostwick v1.0.5 by Quennick"

    // Both must outlive the window.
    MainWindow(const Clock &clock, Messages &messages, QWidget *parent = nullptr);
    // With the program's icon as already drawn for the tray: its pictures
    // are read once, not once for each.
    MainWindow(const Clock &clock, Messages &messages, const QIcon &icon, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Ties the watch list, the Run on Startup box and the options window to
    // the parts they present. Called once, before the window is shown.
    void present(WatchList &watchList, StartupOption &startup, OptionsModel &options);

    // Asked when the user closes the window; the window closes only on true.
    void setCloseGuard(std::function<bool()> mayClose) { closeGuard = std::move(mayClose); }

    // Saves the list for the Exit command, telling the user when that fails.
    bool saveListBeforeExit();

    ActivityLog &activityLog() { return *logView; }

    // The school names of the page a check has just read, offered while the
    // user types a school's name.
    void offerSchoolNames(const QStringList &names);

    // TrayWindow
    QString caption() const override;
    void minimize() override;
    void hideToTray() override;
    void showRestored() override;
    bool isOnScreen() const override;

signals:
    void checkNowRequested();      // File > Check for Updates
    void exitRequested();          // File > Exit
    void sendToTrayRequested();    // Send to System Tray
    // The user un-minimised the window by other means than the tray icon.
    void restoredByUser();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildControls();
    void buildMenus();
    void bindStartupBox(StartupOption &startup);
    void allowMinimising(bool allowed);
    void showOptions();
    void showAbout();
    void showHelp();

    Messages &messages;
    OptionsModel *options = nullptr;
    std::function<bool()> closeGuard;

    // Widgets are children of the window; Qt deletes them.
    ActivityLog *logView = nullptr;
    QListWidget *schoolList = nullptr;
    QLineEdit *schoolEdit = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *removeButton = nullptr;
    QCheckBox *startupBox = nullptr;
    WatchListBinding *schoolsBinding = nullptr;
    SchoolNameCompletion *schoolNames = nullptr;

    QPointer<OptionsDialog> optionsWindow;
    QPointer<QWidget> aboutWindow;
    QPointer<QWidget> helpWindow;
};
