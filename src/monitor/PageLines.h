#pragma once

// The line search of the page readers over cleaned text held as bytes (char)
// or UTF-16 (char16_t), without splitting it into a list. Internal to the page
// readers.
//
// Lines are cut at every CR LF. Two CR LFs never overlap, so every occurrence
// of CR LF is a cut, and a line equals `name` exactly when a cut (or the start
// of the searched range) is followed by `name` and then by a cut or the end.

#include <QtGlobal>
#include <QByteArrayView>
#include <QStringView>

#include <cstring>
#include <string>
#include <string_view>

namespace PageLines {

template <class Ch>
using View = std::basic_string_view<Ch>;

inline constexpr qsizetype NotFound = -1;

// The first occurrence of `needle` in `text` at or after `from`.
inline qsizetype find(View<char> text, qsizetype from, View<char> needle)
{
    if (from + qsizetype(needle.size()) > qsizetype(text.size()))
        return NotFound;
#if defined(__GLIBC__)
    // glibc's skips ahead by a shift table instead of stopping at every CR.
    const void *at = memmem(text.data() + from, text.size() - size_t(from), needle.data(), needle.size());
    return at ? static_cast<const char *>(at) - text.data() : NotFound;
#else
    const size_t at = text.find(needle, size_t(from));
    return at == View<char>::npos ? NotFound : qsizetype(at);
#endif
}

inline qsizetype find(View<char16_t> text, qsizetype from, View<char16_t> needle)
{
    return QStringView(text.data(), qsizetype(text.size()))
        .indexOf(QStringView(needle.data(), qsizetype(needle.size())), from);
}

template <class Ch>
bool lineBreakAt(View<Ch> text, qsizetype at)
{
    return at + 1 < qsizetype(text.size()) && text[size_t(at)] == Ch('\r') && text[size_t(at) + 1] == Ch('\n');
}

// Where the line starting at `start` ends: its CR LF, or the end of the text.
template <class Ch>
qsizetype lineEnd(View<Ch> text, qsizetype start)
{
    static constexpr Ch crlf[] = {Ch('\r'), Ch('\n')};
    const qsizetype at = find(text, start, View<Ch>(crlf, 2));
    return at == NotFound ? qsizetype(text.size()) : at;
}

// The start of the line after the one starting at `start`, or NotFound when
// that was the last line.
template <class Ch>
qsizetype nextLine(View<Ch> text, qsizetype start)
{
    const qsizetype end = lineEnd(text, start);
    return end == qsizetype(text.size()) ? NotFound : end + 2;
}

// The start of the first line at or after the line starting at `from` that
// equals `line` exactly, or NotFound.
template <class Ch>
qsizetype findLine(View<Ch> text, qsizetype from, View<Ch> line)
{
    const qsizetype size = qsizetype(line.size());
    auto endsAt = [&](qsizetype at) { return at == qsizetype(text.size()) || lineBreakAt(text, at); };
    // A text holding CR LF is two lines: it is never a whole line.
    static constexpr Ch crlf[] = {Ch('\r'), Ch('\n')};
    if (line.find(View<Ch>(crlf, 2)) != View<Ch>::npos)
        return NotFound;
    if (text.substr(size_t(from)).substr(0, line.size()) == line && endsAt(from + size))
        return from;
    std::basic_string<Ch> needle{Ch('\r'), Ch('\n')};
    needle.append(line);
    for (qsizetype at = find(text, from, needle); at != NotFound; at = find(text, at + 2, needle)) {
        if (endsAt(at + 2 + size))
            return at + 2;
    }
    return NotFound;
}

// Whether `line` (which holds no CR or LF) stands as a line of `text` when a
// lone LF ends a line too: at the start of the text or after an LF, and
// followed by CR LF, an LF or the end. Not a cut of the reading, which stays
// at CR LF: it only asks whether the text holds the line at all, whatever
// line ends the file it was cleaned from was written with.
template <class Ch>
bool standsAsLine(View<Ch> text, View<Ch> line)
{
    const qsizetype size = qsizetype(line.size());
    const qsizetype total = qsizetype(text.size());
    for (qsizetype at = find(text, 0, line); at != NotFound; at = find(text, at + 1, line)) {
        const qsizetype after = at + size;
        const bool starts = at == 0 || text[size_t(at) - 1] == Ch('\n');
        const bool ends = after == total || text[size_t(after)] == Ch('\n') || lineBreakAt(text, after);
        if (starts && ends)
            return true;
    }
    return false;
}

} // namespace PageLines
