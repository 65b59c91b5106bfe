#pragma once

#include "SchoolStatus.h"

#include <QString>
#include <QStringList>

#include <optional>

// The page reading written the plain way: sixteen QString::replace calls in
// order, a full split into lines, and index arithmetic over the list. Slow,
// but obviously what the rules say; the fast reader must agree with it.
namespace ReferencePageReader {

// `nameMark`, when given, is put at the start of every line that the name
// markup opens; no pattern holds it, so the rest of the cleaning is the same.
inline QString clean(QString text, const QString &nameMark = QString())
{
    const QString crlf = QStringLiteral("\r\n");
    text.replace(QStringLiteral("<b>"), QString());
    text.replace(QStringLiteral("</b>"), QString());
    text.replace(QStringLiteral("<i>"), QString());
    text.replace(QStringLiteral("</i>"), QString());
    text.replace(QStringLiteral("<strong>"), QString());
    text.replace(QStringLiteral("</strong>"), QString());
    text.replace(QStringLiteral("<span class=\"small\">"), QString());
    text.replace(QStringLiteral("</span>"), QString());
    text.replace(QStringLiteral("<a href=\"#\">"), QString());
    text.replace(QStringLiteral("</p>"), QString());
    text.replace(QStringLiteral("<div class=\"small\">"), crlf);
    text.replace(QStringLiteral("<div class=\"medium\">"), crlf);
    text.replace(QStringLiteral("<div class=\"large\">"), crlf + nameMark);
    text.replace(QStringLiteral("</div>"), QString());
    text.replace(QStringLiteral("<br>"), crlf);
    text.replace(QStringLiteral("<p>"), crlf);
    return text;
}

inline std::optional<SchoolStatus> read(const QString &page, const QString &name)
{
    const QStringList lines = clean(page).split(QStringLiteral("\r\n"));
    qsizetype anchor = lines.indexOf(QStringLiteral("<a name=\"A\">A</a> &nbsp; TOP</a>"));
    if (anchor < 0)
        anchor = 0;
    for (qsizetype k = anchor + 2; k < lines.size(); ++k) {
        if (lines[k] != name)
            continue;
        auto field = [&](qsizetype i) {
            return i < lines.size() ? QString(lines[i]).replace(QStringLiteral("  "), QStringLiteral(" "))
                                    : QString();
        };
        return SchoolStatus{field(k), field(k + 1), field(k + 2), field(k + 3)};
    }
    return std::nullopt;
}

// The lines the name markup opens, from two lines below the anchor on, each
// once and none empty.
inline QStringList schoolNames(const QString &page)
{
    const QString mark(QChar(0xE000));
    const QStringList lines = clean(page).split(QStringLiteral("\r\n"));
    const QStringList marked = clean(page, mark).split(QStringLiteral("\r\n"));
    qsizetype anchor = lines.indexOf(QStringLiteral("<a name=\"A\">A</a> &nbsp; TOP</a>"));
    if (anchor < 0)
        anchor = 0;
    QStringList names;
    for (qsizetype k = anchor + 2; k < lines.size(); ++k) {
        if (marked[k].startsWith(mark) && !lines[k].isEmpty() && !names.contains(lines[k]))
            names.append(lines[k]);
    }
    return names;
}

// Whether the cleaned text is the closings page: the anchor is a line of it
// when LF alone ends a line as well as CR LF (and the end of the text does).
inline bool holdsAnchorLine(const QString &cleaned)
{
    const QString anchor = QStringLiteral("<a name=\"A\">A</a> &nbsp; TOP</a>");
    const QStringList pieces = cleaned.split(QLatin1Char('\n'));
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const bool beforeLf = k + 1 < pieces.size();
        if (pieces[k] == anchor || (beforeLf && pieces[k] == anchor + QLatin1Char('\r')))
            return true;
    }
    return false;
}

} // namespace ReferencePageReader
