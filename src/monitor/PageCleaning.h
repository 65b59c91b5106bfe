#pragma once

// The sixteen tag replacements in one pass, for text held as bytes of an
// ASCII-compatible encoding (char) or as UTF-16 (char16_t). Internal to the
// page readers.
//
// How the replacements can be fused into one pass.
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
//
// Every pattern is ASCII, and so is every replacement. In UTF-8 no byte of a
// multi-byte sequence is below 0x80, and in Windows-1252 and Latin-1 every
// byte is one character, so cleaning such bytes and then decoding them gives
// the same text as decoding first and cleaning the characters.

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace PageCleaning {

struct Replacement {
    std::string_view find;
    std::u16string_view find16;   // the same, as UTF-16
    bool lineBreak;               // replaced with CR LF rather than removed
};

inline constexpr std::array<Replacement, 16> Replacements{{
    {"<b>", u"<b>", false},
    {"</b>", u"</b>", false},
    {"<i>", u"<i>", false},
    {"</i>", u"</i>", false},
    {"<strong>", u"<strong>", false},
    {"</strong>", u"</strong>", false},
    {"<span class=\"small\">", u"<span class=\"small\">", false},
    {"</span>", u"</span>", false},
    {"<a href=\"#\">", u"<a href=\"#\">", false},
    {"</p>", u"</p>", false},
    {"<div class=\"small\">", u"<div class=\"small\">", true},
    {"<div class=\"medium\">", u"<div class=\"medium\">", true},
    {"<div class=\"large\">", u"<div class=\"large\">", true},
    {"</div>", u"</div>", false},
    {"<br>", u"<br>", true},
    {"<p>", u"<p>", true},
}};

enum class SegmentKind { Inert, Pattern, Undecided };

struct Segment {
    SegmentKind kind;
    int pattern = -1;   // index into Replacements when kind is Pattern
};

template <class Ch>
unsigned unit(Ch c)
{
    if constexpr (sizeof(Ch) == 1)
        return static_cast<unsigned char>(c);
    else
        return static_cast<unsigned>(c);
}

template <class Ch>
const Ch *unitsOf(const Replacement &r)
{
    if constexpr (sizeof(Ch) == 1)
        return r.find.data();
    else
        return r.find16.data();
}

template <class Ch>
bool sameUnits(const Ch *a, const Ch *b, qsizetype count)
{
    return std::memcmp(a, b, size_t(count) * sizeof(Ch)) == 0;
}

// What `text` makes of the one pattern it could still be.
template <class Ch>
Q_ALWAYS_INLINE Segment against(const Ch *text, qsizetype size, int index)
{
    const Replacement &r = Replacements[index];
    const qsizetype length = qsizetype(r.find.size());
    if (size >= length)
        return {sameUnits(text, unitsOf<Ch>(r), length) ? SegmentKind::Pattern : SegmentKind::Inert, index};
    return {sameUnits(text, unitsOf<Ch>(r), size) ? SegmentKind::Undecided : SegmentKind::Inert};
}

// The patterns a segment can begin with, by the unit after its '<'.
inline std::pair<const int *, int> candidatesAfterOpen(unsigned second)
{
    static constexpr int b[] = {0, 14};
    static constexpr int slash[] = {1, 3, 5, 7, 9, 13};
    static constexpr int i[] = {2};
    static constexpr int s[] = {4, 6};
    static constexpr int a[] = {8};
    static constexpr int d[] = {10, 11, 12};
    static constexpr int p[] = {15};
    switch (second) {
    case 'b': return {b, 2};
    case '/': return {slash, 6};
    case 'i': return {i, 1};
    case 's': return {s, 2};
    case 'a': return {a, 1};
    case 'd': return {d, 3};
    case 'p': return {p, 1};
    default: return {nullptr, 0};
    }
}

// Against every pattern of its group, for segments too short to tell them apart.
template <class Ch>
Segment againstAll(const Ch *text, qsizetype size)
{
    bool prefixOfSome = false;
    const auto [candidates, count] = candidatesAfterOpen(unit(text[1]));
    for (int c = 0; c < count; ++c) {
        const Segment segment = against(text, size, candidates[c]);
        if (segment.kind == SegmentKind::Pattern)
            return segment;
        prefixOfSome = prefixOfSome || segment.kind == SegmentKind::Undecided;
    }
    return {prefixOfSome ? SegmentKind::Undecided : SegmentKind::Inert};
}

// `text` (of `size` units) starts with '<' and holds no other '<'. The
// patterns of one group differ at one known place (the third unit, the fourth
// of "</s", the thirteenth of the divisions), so a segment long enough to
// reach it has at most one pattern left to compare with.
template <class Ch>
Q_ALWAYS_INLINE Segment classify(const Ch *text, qsizetype size)
{
    if (size < 3)
        return size == 1 ? Segment{SegmentKind::Undecided} : againstAll(text, size);
    const unsigned third = unit(text[2]);
    switch (unit(text[1])) {
    case 'b':
        return third == '>' ? against(text, size, 0) : third == 'r' ? against(text, size, 14) : Segment{SegmentKind::Inert};
    case '/':
        switch (third) {
        case 'b': return against(text, size, 1);
        case 'i': return against(text, size, 3);
        case 'p': return against(text, size, 9);
        case 'd': return against(text, size, 13);
        case 's':
            if (size < 4)
                return againstAll(text, size);
            return unit(text[3]) == 't' ? against(text, size, 5)
                 : unit(text[3]) == 'p' ? against(text, size, 7) : Segment{SegmentKind::Inert};
        default: return {SegmentKind::Inert};
        }
    case 'i': return against(text, size, 2);
    case 's':
        return third == 't' ? against(text, size, 4) : third == 'p' ? against(text, size, 6) : Segment{SegmentKind::Inert};
    case 'a': return against(text, size, 8);
    case 'p': return against(text, size, 15);
    case 'd': {
        if (size < 13)
            return againstAll(text, size);
        const unsigned which = unit(text[12]);
        return which == 's' ? against(text, size, 10)
             : which == 'm' ? against(text, size, 11)
             : which == 'l' ? against(text, size, 12) : Segment{SegmentKind::Inert};
    }
    default: return {SegmentKind::Inert};
    }
}

inline bool isBarrier(Segment segment)
{
    return segment.kind == SegmentKind::Inert
        || (segment.kind == SegmentKind::Pattern && Replacements[segment.pattern].lineBreak);
}

template <class Ch>
Ch *put(Ch *out, const Ch *from, qsizetype size)
{
    if (size > 0)   // an empty range may have no storage behind it at all
        std::memcpy(static_cast<void *>(out), from, size_t(size) * sizeof(Ch));
    return out + size;
}

template <class Ch>
Ch *putLineBreak(Ch *out)
{
    out[0] = Ch('\r');
    out[1] = Ch('\n');
    return out + 2;
}

// The replacement that starts a school's entry: the line after its line
// break is the school's name.
inline constexpr int NameOpening = 12;   // <div class="large">

// The replacements exactly as they are defined, one after another, each
// replacing every occurrence from left to right; for the rare undecided runs.
// `nameBreaks`, when given, receives where in the result the line breaks of
// the name opening lie. A later pass never touches them: no pattern holds a
// CR or an LF, so only their offsets move.
template <class Ch>
std::basic_string<Ch> cleanLiterally(const Ch *text, qsizetype size, std::vector<size_t> *nameBreaks = nullptr)
{
    std::basic_string<Ch> result(text, size_t(size));
    std::vector<size_t> marks;
    for (int index = 0; index < int(Replacements.size()); ++index) {
        const Replacement &r = Replacements[index];
        const std::basic_string<Ch> find(r.find.begin(), r.find.end());
        const std::basic_string<Ch> with = r.lineBreak ? std::basic_string<Ch>{Ch('\r'), Ch('\n')}
                                                       : std::basic_string<Ch>();
        std::basic_string<Ch> replaced;
        std::vector<size_t> moved;
        size_t mark = 0;
        // Marks in [from, to) keep their place relative to the text copied.
        auto carryMarks = [&](size_t from, size_t to) {
            for (; mark < marks.size() && marks[mark] < to; ++mark)
                moved.push_back(replaced.size() + (marks[mark] - from));
        };
        size_t from = 0;
        for (size_t at = result.find(find); at != std::basic_string<Ch>::npos; at = result.find(find, from)) {
            carryMarks(from, at);
            replaced.append(result, from, at - from);
            if (index == NameOpening && nameBreaks)
                moved.push_back(replaced.size());
            replaced += with;
            from = at + find.size();
        }
        if (from == 0)
            continue;
        carryMarks(from, std::basic_string<Ch>::npos);
        replaced.append(result, from, std::basic_string<Ch>::npos);
        result = std::move(replaced);
        marks = std::move(moved);
    }
    if (nameBreaks)
        *nameBreaks = std::move(marks);
    return result;
}

// Cleans [begin, end) into `out`, which has room for end - begin units (no
// replacement is longer than what it replaces); answers the end of what was
// written. `scan.nextOpen(from)` answers the first '<' in [from, end), or
// end; it is called with ever larger `from`, over consecutive ranges that
// together cover every unit of the text other than the segments' opening
// '<'s, each exactly once, so a scanner can look at every unit in passing.
// `scan.copy(out, from, count)` copies units of the text;
// `scan.nameLine(start)` is told where, in the output, each line opened by
// the name opening begins.
template <class Ch, class Scanner>
Ch *clean(const Ch *const begin, const Ch *const end, Ch *out, Scanner &scan)
{
    const Ch *position = scan.nextOpen(begin);
    out = scan.copy(out, begin, position - begin);
    while (position < end) {
        const Ch *segmentEnd = scan.nextOpen(position + 1);
        const Segment segment = classify(position, segmentEnd - position);
        switch (segment.kind) {
        case SegmentKind::Inert:
            out = scan.copy(out, position, segmentEnd - position);
            break;
        case SegmentKind::Pattern: {
            const Replacement &r = Replacements[segment.pattern];
            if (r.lineBreak) {
                out = putLineBreak(out);
                if (segment.pattern == NameOpening)
                    scan.nameLine(out);
            }
            const Ch *rest = position + r.find.size();
            out = scan.copy(out, rest, segmentEnd - rest);
            break;
        }
        case SegmentKind::Undecided: {
            while (segmentEnd < end) {
                const Ch *start = segmentEnd;
                segmentEnd = scan.nextOpen(start + 1);
                if (isBarrier(classify(start, segmentEnd - start)))
                    break;
            }
            std::vector<size_t> nameBreaks;
            const std::basic_string<Ch> run = cleanLiterally(position, segmentEnd - position, &nameBreaks);
            for (const size_t at : nameBreaks)
                scan.nameLine(out + at + 2);
            out = put(out, run.data(), qsizetype(run.size()));
            break;
        }
        }
        position = segmentEnd;
    }
    return out;
}

} // namespace PageCleaning
