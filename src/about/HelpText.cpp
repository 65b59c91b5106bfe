/*
 * Builds the help window's title and its numbered instructions; the caller supplies the page
 * address, which is set into step 1 as it stands.
 */
#include "HelpText.h"

#include <QStringList>

namespace HelpText {

QString caption()
{
    return QStringLiteral("How to use the Frostwick");
}

QString text(const QString &address)
{
    // The last sentence names sixty seconds whatever the song length is set to.
    const QStringList lines{
        QStringLiteral("Use of the program:"),
        QStringLiteral("1. Please go to ") + address + QStringLiteral(" and find your school"),
        QStringLiteral("2. If your school is not canceled, please enter the name of your school that usually "
                       "appears on TV."),
        QStringLiteral("3. Note: This has to be EXACTLY as it appears, including the case. This means Pentucket "
                       "Regional is different from PeNTuCKeT ReGioNaL"),
        QString(),
        QStringLiteral("Please Note, music will play once there is an update of some sort, so please do not be "
                       "alarmed by this. The music will only play for 60 seconds than shut itself off"),
    };
    // The empty entry in the list puts two line breaks in a row, which gives the blank line before
    // the note about the music.
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace HelpText
