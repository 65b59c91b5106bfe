#pragma once

#include "monitor/AlertPorts.h"

#include <QObject>
#include <QString>

class Messages;
class SettingsTroubleNotice;
class SettingsStore;
struct LiveSettings;

// What the options window holds, without its widgets.
struct OptionsFields {
    QString caption;
    QString txtCheckingSeconds;
    int chkPlaySong = 0;
    int chkShowPopup = 0;
    QString txtSongLength;
    QString txtSongTitle;
};

// The options window's fields and actions. Its fields are live settings:
// the check cycle reads the two alert boxes and the song file name from here
// while it runs, including an edit the user has not accepted yet.
//
// The form comes into being at the first access to any field (or its
// creation is asked for with ensureCreated()) and runs its load step then:
// read the five stored values, fill blanks in the store, read again. The
// close box destroys it; the next access loads it anew from the store.
//
// A load that fails outside start-up (a stored box state that is not 0, 1
// or 2, or a store that cannot be read) leaves the fields at the built-in
// defaults and tells the user once through the trouble notice.
class OptionsForm : public QObject, public AlertOptions {
    Q_OBJECT
public:
    OptionsForm(SettingsStore &store, LiveSettings &live, Messages &messages,
                SettingsTroubleNotice &trouble, QObject *parent = nullptr);

    bool isCreated() const { return created; }
    // Creates the form if needed; false only when this call ran the load step and it failed.
    // Start-up uses this so that the failure counts as its own.
    bool ensureCreated();

    // The fields as they stand, for presenting them: never creates the form.
    const OptionsFields &fields() const { return current; }
    bool isShown() const { return shown; }

    // Field access as the rest of the program does it: creates the form first.
    QString txtCheckingSeconds();
    int chkPlaySong();
    int chkShowPopup();
    QString txtSongLength();
    QString txtSongTitle();
    void setTxtCheckingSeconds(const QString &text);
    void setTxtSongLength(const QString &text);
    void setTxtSongTitle(const QString &text);
    // Putting a new state into a box runs its click action. States other than 0, 1, 2 are ignored.
    void setChkPlaySong(int state);
    void setChkShowPopup(int state);

    // Store "1" for a checked box, "0" otherwise; nothing else.
    void chkPlaySong_Click();
    void chkShowPopup_Click();

    // The Close button: checks delay, song length and song file in that order,
    // storing each that passes and stopping with a message at the first that
    // fails. When all pass, the two integers take the new values and the form hides.
    bool Accept();

    // The Options command shows the form (creating it first); Close hides it.
    void show();
    void hide();
    // The close box: unaccepted edits are lost, the stored values stay.
    void destroy();

    // The check cycle's view of the alert options.
    int PlaySongState() override { return chkPlaySong(); }
    int ShowPopupState() override { return chkShowPopup(); }
    QString SongTitleText() override { return txtSongTitle(); }

    // The built-in defaults, in memory only: no click actions, nothing stored.
    void useBuiltInDefaults();

    static QString captionText();        // "Frostwick Program Options"
    static QString messageTitle();       // "Error - Invalid Input"
    static QString checkDelayMessage();
    static QString songLengthMessage();
    static QString songTitleMessage();

signals:
    void fieldsChanged();
    void shownChanged(bool shown);

private:
    void createForUse();
    bool runLoadStep();
    bool setCheckBox(int &field, int state);
    void setText(QString &field, const QString &text);

    SettingsStore &store;
    LiveSettings &live;
    Messages &messages;
    SettingsTroubleNotice &trouble;
    OptionsFields current;
    bool created = false;
    bool shown = false;
};
