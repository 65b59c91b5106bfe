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
    QString checkDelayText;
    int playSongState = 0;
    int showPopupState = 0;
    QString songLengthText;
    QString songTitleText;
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
class OptionsModel : public QObject, public AlertOptions {
    Q_OBJECT
public:
    OptionsModel(SettingsStore &store, LiveSettings &live, Messages &messages,
                SettingsTroubleNotice &trouble, QObject *parent = nullptr);

    bool isCreated() const { return created; }
    // Creates the form if needed; false only when this call ran the load step and it failed.
    // Start-up uses this so that the failure counts as its own.
    bool ensureCreated();

    // The fields as they stand, for presenting them: never creates the form.
    const OptionsFields &fields() const { return current; }
    bool isShown() const { return shown; }

    // Field access as the rest of the program does it: creates the form first.
    QString checkDelayText();
    int playSongState() override;
    int showPopupState() override;
    QString songLengthText();
    QString songTitleText() override;
    void setCheckDelayText(const QString &text);
    void setSongLengthText(const QString &text);
    void setSongTitleText(const QString &text);
    // Putting a new state into a box runs its click action. States other than 0, 1, 2 are ignored.
    void setPlaySongState(int state);
    void setShowPopupState(int state);

    // Store "1" for a checked box, "0" otherwise; nothing else.
    void playSongClicked();
    void showPopupClicked();

    // The Close button: checks delay, song length and song file in that order,
    // storing each that passes and stopping with a message at the first that
    // fails. When all pass, the two integers take the new values and the form hides.
    bool accept();

    // The Options command shows the form (creating it first); Close hides it.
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

    SettingsStore &store;
    LiveSettings &live;
    Messages &messages;
    SettingsTroubleNotice &trouble;
    OptionsFields current;
    bool created = false;
    bool shown = false;
};
