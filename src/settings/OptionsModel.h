#pragma once

#include "OptionsFields.h"

#include <QObject>
#include <QString>

class Messages;
class Settings;
class SettingsTroubleNotice;
class SettingsStore;

// The options window's draft and actions, without its widgets. The two
// alert boxes and the song file name are handed to the settings as they
// change (the boxes are stored at once, and the song plays the name in the
// field before Close accepts it); the two numbers take effect only when
// Close passes the draft to the settings.
//
// The draft comes into being at the first access to any field (or its
// creation is asked for with ensureCreated()) and runs its load step then:
// read the five stored values, fill blanks in the store, read again. The
// close box destroys it; the next access loads it anew from the store.
//
// A load that fails outside start-up (a stored box state that is not 0, 1
// or 2, or a store that cannot be read) leaves the fields at the built-in
// defaults and tells the user once through the trouble notice.
class OptionsModel : public QObject {
    Q_OBJECT
public:
    OptionsModel(SettingsStore &store, Settings &settings, Messages &messages, SettingsTroubleNotice &trouble,
                 QObject *parent = nullptr);

    bool isCreated() const { return created; }
    // Creates the draft if needed; false only when this call ran the load step and it failed.
    // Start-up uses this so that the failure counts as its own.
    bool ensureCreated();

    // The fields as they stand, for presenting them: never creates the draft.
    const OptionsFields &fields() const { return current; }
    bool isShown() const { return shown; }

    // Field access as the options window does it: creates the draft first.
    QString checkDelayText();
    int playSongState();
    int showPopupState();
    QString songLengthText();
    QString songTitleText();
    void setCheckDelayText(const QString &text);
    void setSongLengthText(const QString &text);
    void setSongTitleText(const QString &text);
    // The five stored values into the fields, in table order: CheckDelay,
    // PlaySong, ShowPopup, SongLength, SongTitle. Putting a new state into a
    // box runs its click action. False at a stored box state that is not 0,
    // 1 or 2.
    bool readStored();
    // Putting a new state into a box runs its click action. States other than 0, 1, 2 are ignored.
    void setPlaySongState(int state);
    void setShowPopupState(int state);

    // Store "1" for a checked box, "0" otherwise; nothing else.
    void playSongClicked();
    void showPopupClicked();

    // The Close button: the settings check the draft and take it, or the
    // first check that fails shows its message and the window stays.
    bool accept();

    // The Options command shows the window (creating the draft first); Close hides it.
    void show();
    void hide();
    // The close box: unaccepted edits are lost, the stored values stay.
    void destroy();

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
    void changedByUse();

    SettingsStore &store;
    Settings &settings;
    Messages &messages;
    SettingsTroubleNotice &trouble;
    OptionsFields current;
    bool created = false;
    bool loading = false;
    bool shown = false;
};
