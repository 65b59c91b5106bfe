#include "TrayTexts.h"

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

void TrayTexts::setTip(const QString &caption)
{
    tip = padded(cutTo(caption, TipChars - 1) + QChar(), TipChars);
}

void TrayTexts::setInfo(const QString &text)
{
    info = padded(cutTo(text, InfoChars), InfoChars);
}

void TrayTexts::setInfoTitle(const QString &title)
{
    infoTitle = padded(cutTo(title, InfoTitleChars), InfoTitleChars);
}

QString TrayTexts::tipShown() const { return shown(tip); }
QString TrayTexts::infoShown() const { return shown(info); }
QString TrayTexts::infoTitleShown() const { return shown(infoTitle); }
