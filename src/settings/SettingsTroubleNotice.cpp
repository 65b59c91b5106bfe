/*
 * Shows the settings warning through Messages at most once for each notice object, so the parts
 * that report trouble must share one object.
 */
#include "SettingsTroubleNotice.h"

#include "Messages.h"

SettingsTroubleNotice::SettingsTroubleNotice(Messages &messages) : messages(messages) {}

void SettingsTroubleNotice::report()
{
    if (done)
        return;
    // Set before the message is shown, so a report() made while it is open returns at once.
    done = true;
    messages.tell(Messages::Kind::Warning, title(), text());
}

QString SettingsTroubleNotice::title()
{
    return QStringLiteral("Frostwick - Settings");
}

QString SettingsTroubleNotice::text()
{
    return QStringLiteral(
        "Frostwick could not read or store its settings, so it is running with its default "
        "settings. Changes to the options may not be kept after the program ends.");
}
