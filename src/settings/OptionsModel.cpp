#include "settings/OptionsModel.h"

#include "monitor/CheckState.h"
#include "settings/Conversions.h"
#include "monitor/LiveSettings.h"
#include "platform/Messages.h"
#include "settings/SettingsTroubleNotice.h"
#include "settings/SettingsRead.h"
#include "settings/StoredSettings.h"

namespace {

bool isValidState(int state)
{
    return state >= CheckState::Cleared && state <= CheckState::Dimmed;
}

bool isSongFileName(const QString &title)
{
    const QString ending = title.right(4).toLower();
    return ending == QLatin1String(".mp3") || ending == QLatin1String(".wma")
        || ending == QLatin1String(".wav");
}

} // namespace

OptionsModel::OptionsModel(SettingsStore &store, LiveSettings &live, Messages &messages,
                         SettingsTroubleNotice &trouble, QObject *parent)
    : QObject(parent), store(store), live(live), messages(messages), trouble(trouble)
{
}

bool OptionsModel::ensureCreated()
{
    if (created)
        return true;
    // The form counts as created before its load step, as the load step's
    // own field writes must not start another one.
    created = true;
    return runLoadStep();
}

void OptionsModel::createForUse()
{
    if (created)
        return;
    if (!ensureCreated()) {
        useBuiltInDefaults();
        trouble.report();
    }
}

bool OptionsModel::runLoadStep()
{
    current.caption = captionText();
    emit fieldsChanged();
    return SettingsRead::readFillingBlanks(store, *this);
}

QString OptionsModel::checkDelayText() { createForUse(); return current.checkDelayText; }
int OptionsModel::playSongState() { createForUse(); return current.playSongState; }
int OptionsModel::showPopupState() { createForUse(); return current.showPopupState; }
QString OptionsModel::songLengthText() { createForUse(); return current.songLengthText; }
QString OptionsModel::songTitleText() { createForUse(); return current.songTitleText; }

void OptionsModel::setText(QString &field, const QString &text)
{
    createForUse();
    if (field == text)
        return;
    field = text;
    emit fieldsChanged();
}

void OptionsModel::setCheckDelayText(const QString &text) { setText(current.checkDelayText, text); }
void OptionsModel::setSongLengthText(const QString &text) { setText(current.songLengthText, text); }
void OptionsModel::setSongTitleText(const QString &text) { setText(current.songTitleText, text); }

bool OptionsModel::setCheckBox(int &field, int state)
{
    createForUse();
    if (!isValidState(state) || field == state)
        return false;
    field = state;
    emit fieldsChanged();
    return true;
}

void OptionsModel::setPlaySongState(int state)
{
    if (setCheckBox(current.playSongState, state))
        playSongClicked();
}

void OptionsModel::setShowPopupState(int state)
{
    if (setCheckBox(current.showPopupState, state))
        showPopupClicked();
}

void OptionsModel::playSongClicked()
{
    StoredSettings::write(store, StoredSettings::PlaySong,
                          CheckState::isChecked(current.playSongState) ? QStringLiteral("1") : QStringLiteral("0"));
}

void OptionsModel::showPopupClicked()
{
    StoredSettings::write(store, StoredSettings::ShowPopup,
                          CheckState::isChecked(current.showPopupState) ? QStringLiteral("1") : QStringLiteral("0"));
}

bool OptionsModel::accept()
{
    createForUse();
    const auto delay = DecimalNumber::parse(current.checkDelayText);
    if (!delay || !delay->isAbove(9) || !delay->isBelow(61)) {
        messages.tell(Messages::Kind::Information, messageTitle(), checkDelayMessage());
        return false;
    }
    StoredSettings::write(store, StoredSettings::CheckDelay, current.checkDelayText);

    const auto length = DecimalNumber::parse(current.songLengthText);
    if (!length || !length->isAbove(9) || length->isAbove(500)) {
        messages.tell(Messages::Kind::Information, messageTitle(), songLengthMessage());
        return false;
    }
    StoredSettings::write(store, StoredSettings::SongLength, current.songLengthText);

    if (!isSongFileName(current.songTitleText)) {
        messages.tell(Messages::Kind::Information, messageTitle(), songTitleMessage());
        return false;
    }
    StoredSettings::write(store, StoredSettings::SongTitle, current.songTitleText);

    // Both numbers passed their ranges, so both fit 16 bits.
    live.songLengthSeconds = length->roundedToInt16().value_or(live.songLengthSeconds);
    live.checkDelaySeconds = delay->roundedToInt16().value_or(live.checkDelaySeconds);
    hide();
    return true;
}

void OptionsModel::show()
{
    createForUse();
    shown = true;
    emit shownChanged(true);
}

void OptionsModel::hide()
{
    if (!shown)
        return;
    shown = false;
    emit shownChanged(false);
}

void OptionsModel::destroy()
{
    if (!created)
        return;
    hide();
    created = false;
    current = OptionsFields();
    emit fieldsChanged();
}

void OptionsModel::useBuiltInDefaults()
{
    created = true;
    current.caption = captionText();
    current.checkDelayText = QLatin1String(StoredSettings::CheckDelay.defaultText);
    current.playSongState = CheckState::Checked;
    current.showPopupState = CheckState::Checked;
    current.songLengthText = QLatin1String(StoredSettings::SongLength.defaultText);
    current.songTitleText = QLatin1String(StoredSettings::SongTitle.defaultText);
    emit fieldsChanged();
}

QString OptionsModel::captionText() { return QStringLiteral("Frostwick Program Options"); }
QString OptionsModel::messageTitle() { return QStringLiteral("Error - Invalid Input"); }

QString OptionsModel::checkDelayMessage()
{
    return QStringLiteral("Error: Please type a check delay that is between 10 and 60 seconds.");
}

QString OptionsModel::songLengthMessage()
{
    return QStringLiteral("Error: Please type a song delay that is between 10 and 500 seconds.");
}

QString OptionsModel::songTitleMessage()
{
    return QStringLiteral(
        "Error: Invalid song name, please use a song that has a .mp3, .wma, or .wav file extension.");
}
