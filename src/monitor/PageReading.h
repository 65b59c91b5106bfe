#pragma once

#include "SchoolStatus.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// One reading of the closings page: its text after the sixteen tag
// replacements, held once, and where the search for a school starts (two
// lines below the anchor), so every watched school is looked up in the same
// reading without cleaning the page again.
//
// A body in UTF-8, Windows-1252, Latin-1 or US-ASCII is cleaned as bytes (one
// without a charset checked for UTF-8 in the same pass), and kept as those
// bytes (one byte per ASCII character rather than two); only the four lines
// of an entry that is found are ever decoded. A body in any other charset, or one that names
// UTF-8 and breaks it, is decoded first and kept as UTF-16. Either way the
// entries found are the ones the plain rules give for the body's text (see
// HttpText for how a body becomes text).
class PageReading {
public:
    enum class Form { Utf8, Windows1252, Utf16 };

    // The marker line before the page's alphabetical list of entries.
    static constexpr QStringView AnchorLine = u"<a name=\"A\">A</a> &nbsp; TOP</a>";

    // The reading of an empty page: it lists no school.
    PageReading() = default;

    // A body handed over (not shared with anyone) is cleaned in its own
    // buffer, which the reading then keeps; a view is copied first.
    static PageReading fromBody(QByteArray &&body, QByteArrayView contentType);
    static PageReading fromBody(QByteArrayView body, QByteArrayView contentType);
    static PageReading fromText(QStringView page);

    // The entry whose first line equals `name` exactly (case-sensitive, whole
    // line), searched from two lines after the anchor (from line 2 when the
    // page has no anchor), or nothing when no line matches.
    std::optional<SchoolStatus> find(QStringView name) const;

    // Whether the anchor stands as a line of the page, ended by CR LF, a lone
    // LF or the end of the page, so that a page written with LF line ends is
    // the closings page too. Without it the text is not the closings page (a
    // network's sign-in page, a holding page, an error page sent as a
    // success), whatever it happens to hold.
    bool hasAnchor() const { return anchored; }

    // The names of the schools the page lists, in page order, each once: the
    // lines that the entry's opening markup (<div class="large">) starts, from
    // where find starts searching on. Each is the line exactly as find
    // compares it, so every name here finds its entry. Town, status and time
    // lines are not names, nor is anything above the list of entries.
    QStringList schoolNames() const;

    Form form() const { return textForm; }
    // The cleaned text as this reading keeps it, in the units of its form.
    qsizetype heldBytes() const { return bytes.size() + text.size() * qsizetype(sizeof(QChar)); }
    // The cleaned text, decoded; for tests.
    QString cleanedText() const;

    // The pieces, for text that is already UTF-16.
    //
    // The text after the sixteen tag replacements, written into `out`. The
    // result is the same as applying them one after another with
    // QString::replace, in their order. `nameStarts`, when given, receives
    // where in `out` the lines opened by a school's name markup begin.
    static void cleanText(QStringView page, QString &out, std::vector<qsizetype> *nameStarts = nullptr);
    // The search of find over text that is already clean.
    static std::optional<SchoolStatus> findInCleanText(QStringView cleaned, QStringView name);
    // Every run of two spaces becomes one, in a single left-to-right pass:
    // three spaces become two, four become two.
    static QString collapseDoubleSpaces(QStringView line);

private:
    // Cleans `bytes` from `skip` on into the start of its own buffer.
    bool cleanInPlace(qsizetype skip, bool checkUtf8);
    bool encodeName(QStringView name, QByteArray &encoded) const;
    QString decodeLine(qsizetype start, qsizetype end) const;

    Form textForm = Form::Utf16;
    QByteArray bytes;   // Utf8 and Windows1252
    QString text;       // Utf16
    // Start of the line two below the anchor, or -1 when the page ends first.
    qsizetype searchFrom = -1;
    bool anchored = false;
    // Where the lines opened by <div class="large"> start, in page order.
    std::vector<qsizetype> nameStarts;
};
