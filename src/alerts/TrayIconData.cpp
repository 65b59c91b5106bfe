#include "alerts/TrayIconData.h"

namespace {

// The first `limit` characters of `text`, never ending inside a surrogate
// pair, so a cut letter outside the basic plane does not leave half a
// character behind.
QString cutTo(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    int n = limit;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

QString padded(const QString &text, int width)
{
    return text + QString(width - text.size(), QLatin1Char(' '));
}

QString shown(const QString &field)
{
    QString text = cutTo(field, field.size() - 1);
    const qsizetype nul = text.indexOf(QChar());
    if (nul >= 0)
        text.truncate(nul);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

} // namespace

void TrayIconData::setTip(const QString &caption)
{
    szTip = padded(cutTo(caption, TipChars - 1) + QChar(), TipChars);
}

void TrayIconData::setInfo(const QString &text)
{
    szInfo = padded(cutTo(text, InfoChars), InfoChars);
}

void TrayIconData::setInfoTitle(const QString &title)
{
    szInfoTitle = padded(cutTo(title, InfoTitleChars), InfoTitleChars);
}

QString TrayIconData::tipShown() const { return shown(szTip); }
QString TrayIconData::infoShown() const { return shown(szInfo); }
QString TrayIconData::infoTitleShown() const { return shown(szInfoTitle); }
