#pragma once

#include <QString>

// The three texts of the tray icon (the tooltip, the balloon's text and its
// title), held at the exact width of the fields the notification area keeps
// them in and padded the way it receives them. The *Shown() accessors give
// each text as the desktop presents it, which is what the tray icon is given.
//
// Where the notification area takes 8-bit text, a school name outside the
// system's code page reaches it with its letters replaced. Here the texts stay
// QString; only the field widths (in characters) are modelled.
struct TrayTexts {
    static constexpr int TipChars = 128;
    static constexpr int InfoChars = 256;
    static constexpr int InfoTitleChars = 64;

    QString tip = QString(TipChars, QChar());
    QString info = QString(InfoChars, QChar());
    QString infoTitle = QString(InfoTitleChars, QChar());

    // Field writers: cut the text to fit and fill the rest of the field.
    // The tip is NUL-terminated (a caption of the whole width or more keeps
    // TipChars - 1 characters, so the terminator always fits); the balloon
    // texts are followed by spaces up to the end of their fields.
    void setTip(const QString &caption);
    void setInfo(const QString &text);
    void setInfoTitle(const QString &title);

    // The texts as presented: up to the first NUL, at most one character less
    // than the field (a field is always terminated), without the space
    // padding at the end.
    QString tipShown() const;
    QString infoShown() const;
    QString infoTitleShown() const;
};
