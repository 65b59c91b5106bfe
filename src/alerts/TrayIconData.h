#pragma once

#include <QString>
#include <QtGlobal>

// The one notification-area record the program keeps for its whole run, in
// the 8-bit layout the shell expects (488 bytes). Every field has its own
// typed member; the three texts are held at the exact width of their fields,
// padded the way the shell receives them, and the *Shown() accessors give the
// text as the shell presents it.
//
// On Windows the texts travel in the system's 8-bit code page, so a school
// name outside that code page reaches the shell with its letters replaced.
// Here the texts stay QString; only the field widths (in characters) are
// modelled.
struct TrayIconData {
    // Field widths in characters, and the size of the whole record in bytes.
    static constexpr int TipChars = 128;
    static constexpr int InfoChars = 256;
    static constexpr int InfoTitleChars = 64;
    static constexpr quint32 RecordSize = 4 * 6 + TipChars + 4 * 2 + InfoChars + 4 + InfoTitleChars + 4;
    static_assert(RecordSize == 488);

    // uFlags bits.
    static constexpr quint32 NIF_MESSAGE = 1;
    static constexpr quint32 NIF_ICON = 2;
    static constexpr quint32 NIF_TIP = 4;
    static constexpr quint32 NIF_INFO = 16;

    // dwInfoFlags: the information icon, the only one the program asks for.
    static constexpr quint32 NIIF_INFO = 1;

    // The icon handle the program puts in hIcon: its own icon. The platform
    // component knows which image that is.
    static constexpr quint32 ProgramIconHandle = 1;

    quint32 cbSize = 0;
    quint32 hWnd = 0;
    quint32 uID = 0;
    quint32 uFlags = 0;
    quint32 uCallbackMessage = 0;
    quint32 hIcon = 0;
    QString szTip = QString(TipChars, QChar());
    quint32 dwState = 0;
    quint32 dwStateMask = 0;
    QString szInfo = QString(InfoChars, QChar());
    quint32 uTimeout = 0;
    QString szInfoTitle = QString(InfoTitleChars, QChar());
    quint32 dwInfoFlags = 0;

    // Field writers: cut the text to fit and fill the rest of the field.
    // The tip is NUL-terminated (a caption of the whole width or more keeps
    // TipChars - 1 characters, so the terminator always fits); the balloon
    // texts are followed by spaces up to the end of their fields.
    void setTip(const QString &caption);
    void setInfo(const QString &text);
    void setInfoTitle(const QString &title);

    // The texts as the shell presents them: up to the first NUL, at most one
    // character less than the field (the shell always terminates a field),
    // without the space padding at the end.
    QString tipShown() const;
    QString infoShown() const;
    QString infoTitleShown() const;
};
