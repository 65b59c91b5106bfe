#pragma once

#include "PageReading.h"
#include "SchoolStatus.h"

#include <QString>
#include <QStringView>

#include <optional>

// Reads one school's entry out of the closings page text: strips the page's
// formatting tags, cuts the text into lines at CR LF and looks for the line
// that holds exactly the school's name below the page's alphabetical anchor.
// A downloaded body is better read once with PageReading, which every school
// of a check can then share; this is the same reading for text already
// decoded, one school at a time.
//
// A reader keeps its cleaning buffer between pages, so reading the same large
// page once per school does not allocate it every time; ReleaseBuffer lets go
// of it.
class PageReader {
public:
    // The marker line before the page's alphabetical list of entries.
    static constexpr QStringView AnchorLine = PageReading::AnchorLine;

    // The entry whose first line equals `name` exactly (case-sensitive, whole
    // line), searched from two lines after the anchor (from line 2 when the
    // page has no anchor), or nothing when no line matches.
    std::optional<SchoolStatus> Read(QStringView page, QStringView name);

    // The text after the sixteen tag replacements. The result is the same as
    // applying them one after another with QString::replace, in their order.
    static QString Clean(QStringView page);

    // The search of Read over text that is already clean.
    static std::optional<SchoolStatus> FindSchool(QStringView cleaned, QStringView name);

    // Every run of two spaces becomes one, in a single left-to-right pass: three
    // spaces become two, four become two.
    static QString CollapseDoubleSpaces(QStringView line);

    // Frees the cleaning buffer (page-sized). True when there was one.
    bool ReleaseBuffer();

private:
    QString cleaned;
};
