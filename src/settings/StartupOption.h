#pragma once

#include <QObject>
#include <QString>

class Autostart;
class SettingsStore;

// The main window's "Run on Startup" box as a model: its state and its click
// action. Putting a new state into it runs the click action, exactly as a
// user's click would, so reading a stored "1" at start-up writes the log-on
// entry again with the program's current path. Only the user's click chooses
// the folder the entry starts the program in: a start by hand in another
// folder must not move the log-on's school list there.
class StartupOption : public QObject {
    Q_OBJECT
public:
    // `programPath` is what the log-on entry starts: see programPathIn();
    // `workingFolder` is the folder the program runs in (where its school
    // list is), and the one the entry starts it in.
    StartupOption(SettingsStore &store, Autostart &autostart, QString programPath, QString workingFolder,
                  QObject *parent = nullptr);

    int state() const { return current; }
    bool isChecked() const;

    // A state read from the store. Ignores states other than 0, 1 and 2.
    void setState(int state);
    // A user's click on the box.
    void click();

    static QString executableName();   // "Frostwick.exe" on Windows, "Frostwick" elsewhere
    static QString programPathIn(const QString &folder, QChar separator);

signals:
    void stateChanged(int state);

private:
    enum class Folder { KeepEntryFolder, ChooseCurrent };

    bool changeTo(int state);
    // Checked: the log-on entry gets the program path, then Startup "1".
    // Otherwise (cleared or dimmed): the log-on entry goes, then Startup "0".
    void clickAction(Folder folder);
    QString entryFolder(Folder folder);

    SettingsStore &store;
    Autostart &autostart;
    QString programPath;
    QString workingFolder;
    int current = 0;
};
