#include "monitor/PageReader.h"

#include <array>
#include <cstring>
#include <span>

// How the cleaning is done in one pass.
//
// The sixteen replacements are meant to run one after another over the whole
// page, which on a large page means sixteen full copies. They can be fused
// because of the shape of the patterns: each one starts with '<', holds no
// other '<', and ends with its only '>'. Cut the text just before every '<'
// into segments; then an occurrence of a pattern is always a whole prefix of
// one segment, no two occurrences overlap, and at most one pattern fits at any
// position. Replacing an occurrence drops the segment's prefix; what is left
// of the segment holds no '<' and so joins the segment before it.
//
// A join can only change what a segment matches when that segment is still a
// proper prefix of some pattern ("</" followed by "<b>p>" turns into "</p>",
// which the later "</p>" pass removes). Call such a segment undecided. Every
// other segment is decided by its own text:
//   - inert: it matches no pattern and never will, so nothing right of it can
//     reach further left;
//   - a line-break pattern: it becomes CR LF plus its rest, and text behind a
//     CR can never complete a pattern for the segment before it;
//   - a removed pattern: its rest joins the segment before it.
// Inert and line-break segments are barriers. A run that starts at an
// undecided segment and ends at the next barrier depends on nothing outside
// itself, so that run alone is cleaned the slow, literal way; every decided
// segment outside such runs simply has its pattern replaced. Real pages have
// almost no undecided segments, so nearly all of the page is copied once.

namespace {

struct Replacement {
    QStringView find;
    bool lineBreak;   // replaced with CR LF rather than removed
};

constexpr std::array<Replacement, 16> Replacements{{
    {u"<b>", false},
    {u"</b>", false},
    {u"<i>", false},
    {u"</i>", false},
    {u"<strong>", false},
    {u"</strong>", false},
    {u"<span class=\"small\">", false},
    {u"</span>", false},
    {u"<a href=\"#\">", false},
    {u"</p>", false},
    {u"<div class=\"small\">", true},
    {u"<div class=\"medium\">", true},
    {u"<div class=\"large\">", true},
    {u"</div>", false},
    {u"<br>", true},
    {u"<p>", true},
}};

constexpr QStringView LineBreak = u"\r\n";

// The patterns a segment can begin with, by the character after its '<'.
std::span<const int> candidatesAfterOpen(QChar second)
{
    static constexpr int b[] = {0, 14};
    static constexpr int slash[] = {1, 3, 5, 7, 9, 13};
    static constexpr int i[] = {2};
    static constexpr int s[] = {4, 6};
    static constexpr int a[] = {8};
    static constexpr int d[] = {10, 11, 12};
    static constexpr int p[] = {15};
    switch (second.unicode()) {
    case 'b': return b;
    case '/': return slash;
    case 'i': return i;
    case 's': return s;
    case 'a': return a;
    case 'd': return d;
    case 'p': return p;
    default: return {};
    }
}

enum class SegmentKind { Inert, Pattern, Undecided };

struct Segment {
    SegmentKind kind;
    int pattern = -1;   // index into Replacements when kind is Pattern
};

// `text` starts with '<' and holds no other '<'.
Segment classify(QStringView text)
{
    if (text.size() == 1)
        return {SegmentKind::Undecided};
    bool prefixOfSome = false;
    for (int index : candidatesAfterOpen(text[1])) {
        const QStringView find = Replacements[index].find;
        const qsizetype common = std::min(text.size(), find.size());
        if (text.first(common) != find.first(common))
            continue;
        if (common == find.size())
            return {SegmentKind::Pattern, index};
        prefixOfSome = true;
    }
    return {prefixOfSome ? SegmentKind::Undecided : SegmentKind::Inert};
}

bool isBarrier(Segment segment)
{
    return segment.kind == SegmentKind::Inert
        || (segment.kind == SegmentKind::Pattern && Replacements[segment.pattern].lineBreak);
}

QChar *put(QChar *out, QStringView text)
{
    if (text.isEmpty())   // an empty view may have no data pointer at all
        return out;
    std::memcpy(static_cast<void *>(out), text.data(), size_t(text.size()) * sizeof(QChar));
    return out + text.size();
}

// The replacements exactly as they are defined, for the rare runs that need it.
QString cleanLiterally(QStringView text)
{
    QString result = text.toString();
    for (const Replacement &r : Replacements) {
        result.replace(r.find.toString(), r.lineBreak ? LineBreak.toString() : QString(),
                       Qt::CaseSensitive);
    }
    return result;
}

class Segments {
public:
    explicit Segments(QStringView text) : text(text) {}
    // Where the segment starting at `start` ends: the next '<' or the end.
    qsizetype endOf(qsizetype start) const
    {
        const qsizetype next = text.indexOf(u'<', start + 1);
        return next < 0 ? text.size() : next;
    }
    QStringView text;
};

// Splits text into lines at CR LF without building a list of them.
class LineCursor {
public:
    explicit LineCursor(QStringView text) : text(text) {}

    bool next(QStringView &line)
    {
        if (finished)
            return false;
        const qsizetype end = lineEnd();
        if (end < 0) {
            line = text.sliced(position);
            finished = true;
        } else {
            line = text.sliced(position, end - position);
            position = end + LineBreak.size();
        }
        return true;
    }

    QString nextOrEmpty()
    {
        QStringView line;
        return next(line) ? PageReader::CollapseDoubleSpaces(line) : QString();
    }

private:
    qsizetype lineEnd() const
    {
        qsizetype from = position;
        for (;;) {
            const qsizetype cr = text.indexOf(u'\r', from);
            if (cr < 0 || cr + 1 >= text.size())
                return -1;
            if (text[cr + 1] == u'\n')
                return cr;
            from = cr + 1;
        }
    }

    QStringView text;
    qsizetype position = 0;
    bool finished = false;
};

} // namespace

void PageReader::cleanInto(QStringView page, QString &out)
{
    // Every replacement is shorter than what it replaces, so the page's own
    // length is always enough room.
    out.resize(page.size());
    QChar *const begin = out.data();
    QChar *write = begin;
    const Segments segments(page);

    qsizetype position = page.indexOf(u'<');
    if (position < 0)
        position = page.size();
    write = put(write, page.first(position));

    while (position < page.size()) {
        qsizetype end = segments.endOf(position);
        const Segment segment = classify(page.sliced(position, end - position));
        switch (segment.kind) {
        case SegmentKind::Inert:
            write = put(write, page.sliced(position, end - position));
            break;
        case SegmentKind::Pattern: {
            const Replacement &r = Replacements[segment.pattern];
            if (r.lineBreak)
                write = put(write, LineBreak);
            const qsizetype rest = position + r.find.size();
            write = put(write, page.sliced(rest, end - rest));
            break;
        }
        case SegmentKind::Undecided:
            while (end < page.size()) {
                const qsizetype start = end;
                end = segments.endOf(start);
                if (isBarrier(classify(page.sliced(start, end - start))))
                    break;
            }
            write = put(write, cleanLiterally(page.sliced(position, end - position)));
            break;
        }
        position = end;
    }
    Q_ASSERT(write - begin <= page.size());
    out.truncate(write - begin);
}

QString PageReader::Clean(QStringView page)
{
    QString out;
    cleanInto(page, out);
    return out;
}

std::optional<SchoolStatus> PageReader::FindSchool(QStringView cleaned, QStringView name)
{
    LineCursor lines(cleaned);
    QStringView line;
    bool anchored = false;
    while (lines.next(line)) {
        if (line == AnchorLine) {
            anchored = true;
            break;
        }
    }
    if (!anchored) {
        // No anchor: line 0 stands in for it.
        lines = LineCursor(cleaned);
        lines.next(line);
    }
    // The line right after the anchor is never examined.
    lines.next(line);

    while (lines.next(line)) {
        if (line != name)
            continue;
        SchoolStatus status;
        status.Name = CollapseDoubleSpaces(line);
        status.Location = lines.nextOrEmpty();
        status.Status = lines.nextOrEmpty();
        status.UpdateTime = lines.nextOrEmpty();
        return status;
    }
    return std::nullopt;
}

QString PageReader::CollapseDoubleSpaces(QStringView line)
{
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        out.append(line[i]);
        if (line[i] == u' ' && i + 1 < line.size() && line[i + 1] == u' ')
            ++i;
    }
    return out;
}

std::optional<SchoolStatus> PageReader::Read(QStringView page, QStringView name)
{
    cleanInto(page, cleaned);
    return FindSchool(cleaned, name);
}

bool PageReader::ReleaseBuffer()
{
    const bool held = cleaned.capacity() > 0;
    cleaned = QString();
    return held;
}
