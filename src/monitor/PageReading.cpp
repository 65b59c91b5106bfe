#include "PageReading.h"

#include "PageCleaning.h"
#include "PageLines.h"
#include "HttpText.h"
#include "Windows1252.h"

#include <QHashFunctions>
#include <QStringDecoder>

#include <bit>
#include <cstring>
#include <utility>

#if !defined(FROSTWICK_NO_SIMD) && (defined(__SSE2__) || defined(_M_X64))
#include <emmintrin.h>
#define FROSTWICK_READING_SSE2 1
#endif

namespace {

template <class Ch>
using View = PageLines::View<Ch>;

View<char> viewOf(const QByteArray &bytes) { return {bytes.constData(), size_t(bytes.size())}; }
View<char16_t> viewOf(QStringView text) { return {text.utf16(), size_t(text.size())}; }

// The anchor as this form's units; it is ASCII, so the same bytes in every
// ASCII-compatible encoding.
template <class Ch>
std::basic_string<Ch> anchorUnits()
{
    const QStringView anchor = PageReading::AnchorLine;
    return std::basic_string<Ch>(anchor.utf16(), anchor.utf16() + anchor.size());
}

// Start of the line two below the anchor line (line 0 standing in for a
// missing anchor), or -1 when the page ends before it. `anchored`, when
// given, tells whether the anchor stands as a line ended by CR LF, a lone LF
// or the end of the page: the cleaning writes CR LF for the page's own line
// breaks, but the anchor's own line end is the file's, and many servers
// write LF. Such a page is still searched from line 2, as it always was.
template <class Ch>
qsizetype searchStart(View<Ch> text, bool *anchored = nullptr)
{
    const std::basic_string<Ch> anchor = anchorUnits<Ch>();
    qsizetype line = PageLines::findLine(text, 0, View<Ch>(anchor));
    if (anchored)
        *anchored = line != PageLines::NotFound || PageLines::standsAsLine(text, View<Ch>(anchor));
    if (line == PageLines::NotFound)
        line = 0;
    for (int skip = 0; skip < 2 && line != PageLines::NotFound; ++skip)
        line = PageLines::nextLine(text, line);
    return line;
}

// The start and end of the line starting at `start`, and where the next
// begins (NotFound after the last line).
struct LineSpan {
    qsizetype start, end, next;
};

template <class Ch>
LineSpan lineAt(View<Ch> text, qsizetype start)
{
    const qsizetype end = PageLines::lineEnd(text, start);
    return {start, end, end == qsizetype(text.size()) ? PageLines::NotFound : end + 2};
}

// Finds the '<'s for the cleaning sixteen bytes at a time, and checks every
// byte it passes for UTF-8 on the way: a range with no byte above 0x7F is
// valid as it is, and since no UTF-8 sequence holds a '<', the page is valid
// exactly when every range between its '<'s is. Copies of up to sixteen
// bytes are one vector move where there is room for it.
class ByteScanner {
public:
    ByteScanner(const char *begin, const char *end, char *outBegin, bool checkUtf8, std::vector<qsizetype> &nameStarts)
        : begin(begin), end(end), outBegin(outBegin), checking(checkUtf8), nameStarts(nameStarts)
    {
    }

    void nameLine(const char *start) { nameStarts.push_back(start - outBegin); }

    const char *nextOpen(const char *from)
    {
#ifdef FROSTWICK_READING_SSE2
        // The blocks start at `begin`; `from` lies in the current block or
        // at the start of the next, since every call starts one past the
        // last '<' found.
        bool high = false;
        qsizetype at = from - begin;
        for (;;) {
            const qsizetype offset = at - block;
            if (offset < 16) {
                const unsigned ahead = ~0u << offset;
                const unsigned opens = blockOpens & ahead;
                const int next = opens ? std::countr_zero(opens) : 16;
                if (blockHighs != 0)   // rare on a page of markup
                    high = high || (blockHighs & ahead & ((1u << next) - 1)) != 0;
                if (opens)
                    return checked(from, begin + block + next, high);
            }
            if ((end - begin) - block <= 16)
                return checked(from, end, high);
            block += 16;
            load();
            at = std::max(at, block);
        }
#else
        const char *p = from;
        bool high = false;
        while (p < end && *p != '<') {
            high = high || static_cast<unsigned char>(*p) >= 0x80;
            ++p;
        }
        return checked(from, p, high);
#endif
    }

    // The output is the text's own buffer, never ahead of what has been
    // read (so there is room wherever there is text to read): a whole-vector
    // store may write past `count` only where it puts back the bytes already
    // there, or where the text has been read.
    char *copy(char *out, const char *from, qsizetype count)
    {
#ifdef FROSTWICK_READING_SSE2
        if (count <= 16 && end - from >= 16 && (from - out >= 16 || out == from)) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(from)));
            return out + count;
        }
#endif
        if (count > 0)
            std::memmove(out, from, size_t(count));
        return out + count;
    }

    bool validUtf8() const { return valid; }

private:
#ifdef FROSTWICK_READING_SSE2
    void load()
    {
        const char *const start = begin + block;
        __m128i v;
        if (end - start >= 16) {
            v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(start));
        } else {
            // The last, short block, padded with bytes that are neither '<'
            // nor above 0x7F.
            alignas(16) char tail[16] = {};
            std::memcpy(tail, start, size_t(end - start));
            v = _mm_load_si128(reinterpret_cast<const __m128i *>(tail));
        }
        blockOpens = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('<'))));
        blockHighs = unsigned(_mm_movemask_epi8(v));
    }
#endif

    const char *checked(const char *from, const char *to, bool high)
    {
        if (high && checking && valid)
            valid = HttpText::isValidUtf8(QByteArrayView(from, to - from));
        return to;
    }

    const char *begin;
    const char *end;
    const char *outBegin;
    bool checking;
    std::vector<qsizetype> &nameStarts;
    bool valid = true;
#ifdef FROSTWICK_READING_SSE2
    // Where the current block starts; before the first call, the one before
    // the page, which is never read.
    qsizetype block = -16;
    unsigned blockOpens = 0;
    unsigned blockHighs = 0;
#endif
};

struct TextScanner {
    const char16_t *nextOpen(const char16_t *from) const
    {
        const qsizetype at = QStringView(from, end - from).indexOf(u'<');
        return at < 0 ? end : from + at;
    }
    char16_t *copy(char16_t *out, const char16_t *from, qsizetype count) const
    {
        return PageCleaning::put(out, from, count);
    }
    void nameLine(const char16_t *start)
    {
        if (nameStarts)
            nameStarts->push_back(start - outBegin);
    }
    const char16_t *end;
    const char16_t *outBegin;
    std::vector<qsizetype> *nameStarts;
};

bool hasUnpairedSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

template <class Ch, class Decode>
std::optional<SchoolStatus> entryAt(View<Ch> text, qsizetype start, QStringView name, Decode decode)
{
    SchoolStatus status;
    status.name = PageReading::collapseDoubleSpaces(name);   // the line is exactly the name
    LineSpan line = lineAt(text, start);
    QString *const fields[] = {&status.location, &status.status, &status.updateTime};
    for (QString *field : fields) {
        if (line.next == PageLines::NotFound)
            break;   // past the end of the page: the field stays empty
        line = lineAt(text, line.next);
        *field = PageReading::collapseDoubleSpaces(decode(line.start, line.end));
    }
    return status;
}

// Whether the body is UTF-8, known before cleaning overwrites it. A page of
// markup is nearly all ASCII, which is skipped a block of 64 bytes at a time;
// only the stretches between such blocks are checked byte by byte. A stretch
// starts after an ASCII byte and ends before one, so no sequence is cut.
bool isUtf8(QByteArrayView body)
{
#ifdef FROSTWICK_READING_SSE2
    constexpr qsizetype Block = 64;
    const char *const data = body.data();
    qsizetype unchecked = 0;
    for (qsizetype at = 0; body.size() - at >= Block; at += Block) {
        const auto *p = reinterpret_cast<const __m128i *>(data + at);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                         _mm_or_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
        if (_mm_movemask_epi8(any) != 0)
            continue;
        if (unchecked < at && !HttpText::isValidUtf8(body.sliced(unchecked, at - unchecked)))
            return false;
        unchecked = at + Block;
    }
    return HttpText::isValidUtf8(body.sliced(unchecked));
#else
    return HttpText::isValidUtf8(body);
#endif
}

// Appends each name once, in the order met. A page lists thousands, so the
// names seen are kept as positions in the list, in a table at most half
// full, rather than as a set of strings of their own.
class DistinctNames {
public:
    DistinctNames(QStringList &names, size_t most) : names(names), positions(tableSize(most), -1)
    {
        names.reserve(qsizetype(most));
    }

    void add(QString name)
    {
        if (name.isEmpty())
            return;
        const size_t mask = positions.size() - 1;
        size_t at = qHash(name, QHashSeed::globalSeed()) & mask;
        for (; positions[at] >= 0; at = (at + 1) & mask) {
            if (names.at(positions[at]) == name)
                return;
        }
        positions[at] = int(names.size());
        names.append(std::move(name));
    }

private:
    static size_t tableSize(size_t most)
    {
        size_t size = 16;
        while (size < 2 * most)
            size *= 2;
        return size;
    }

    QStringList &names;
    std::vector<int> positions;
};

} // namespace

bool PageReading::cleanInPlace(qsizetype skip, bool checkUtf8)
{
    // Every replacement is no longer than what it replaces, so the cleaned
    // text never overtakes the text still to be read, and the body's own
    // buffer holds it: the page is never held twice. A body shared with
    // someone else is copied here first, and theirs stays as it was.
    nameStarts.clear();
    char *const out = bytes.data();
    const char *const begin = out + skip;
    const char *const end = out + bytes.size();
    ByteScanner scanner(begin, end, out, checkUtf8, nameStarts);
    const char *written = PageCleaning::clean(begin, end, out, scanner);
    bytes.truncate(written - out);
    return scanner.validUtf8();
}

PageReading PageReading::fromBody(QByteArrayView body, QByteArrayView contentType)
{
    return fromBody(body.toByteArray(), contentType);
}

PageReading PageReading::fromBody(QByteArray &&body, QByteArrayView contentType)
{
    using HttpText::DeclaredCharset;
    const DeclaredCharset declared = HttpText::declaredCharset(contentType);
    // Cleaning overwrites the body, so a body that is to be decoded instead
    // has to be known before it starts.
    if (declared == DeclaredCharset::Other
        || (declared == DeclaredCharset::Utf8 && !isUtf8(body)))
        return fromText(HttpText::decodeBody(body, contentType));

    PageReading reading;
    reading.bytes = std::move(body);
    if (declared == DeclaredCharset::Windows1252) {
        reading.cleanInPlace(0, false);
        reading.textForm = Form::Windows1252;
    } else {
        // A leading byte-order mark is not part of UTF-8 text.
        const QByteArrayView bom("\xEF\xBB\xBF");
        const qsizetype marked = QByteArrayView(reading.bytes).startsWith(bom) ? bom.size() : 0;
        if (reading.cleanInPlace(marked, declared == DeclaredCharset::None)) {
            reading.textForm = Form::Utf8;
        } else {
            reading.textForm = Form::Windows1252;
            if (marked) {
                // In Windows-1252 the mark is three letters. They hold no
                // '<', so cleaning leaves them as they are, in front of the
                // rest.
                reading.bytes.prepend(bom.data(), bom.size());
                for (qsizetype &start : reading.nameStarts)
                    start += marked;
            }
        }
    }
    reading.bytes.squeeze();   // the cleaned page is much shorter than the body
    reading.searchFrom = searchStart(viewOf(reading.bytes), &reading.anchored);
    return reading;
}

PageReading PageReading::fromText(QStringView page)
{
    PageReading reading;
    reading.textForm = Form::Utf16;
    cleanText(page, reading.text, &reading.nameStarts);
    reading.text.squeeze();
    reading.searchFrom = searchStart(viewOf(QStringView(reading.text)), &reading.anchored);
    return reading;
}

void PageReading::cleanText(QStringView page, QString &out, std::vector<qsizetype> *nameStarts)
{
    out.resize(page.size());
    const char16_t *begin = page.utf16();
    TextScanner scanner{begin + page.size(), reinterpret_cast<const char16_t *>(out.constData()), nameStarts};
    char16_t *written = PageCleaning::clean(begin, begin + page.size(),
                                            reinterpret_cast<char16_t *>(out.data()), scanner);
    out.truncate(written - reinterpret_cast<const char16_t *>(out.constData()));
}

std::optional<SchoolStatus> PageReading::findInCleanText(QStringView cleaned, QStringView name)
{
    const View<char16_t> text = viewOf(cleaned);
    const qsizetype from = searchStart(text);
    if (from == PageLines::NotFound)
        return std::nullopt;
    const qsizetype start = PageLines::findLine(text, from, viewOf(name));
    if (start == PageLines::NotFound)
        return std::nullopt;
    return entryAt(text, start, name,
                   [&](qsizetype b, qsizetype e) { return cleaned.sliced(b, e - b).toString(); });
}

bool PageReading::encodeName(QStringView name, QByteArray &encoded) const
{
    if (textForm == Form::Windows1252)
        return Windows1252::encode(name, encoded);
    // Valid UTF-8 never decodes to half a surrogate pair.
    if (hasUnpairedSurrogate(name))
        return false;
    encoded = name.toUtf8();
    return true;
}

QString PageReading::decodeLine(qsizetype start, qsizetype end) const
{
    const QByteArrayView line(bytes.constData() + start, end - start);
    if (textForm == Form::Windows1252)
        return Windows1252::decode(line);
    // A mark inside the page is a character (U+FEFF) like any other.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(line);
}

std::optional<SchoolStatus> PageReading::find(QStringView name) const
{
    if (searchFrom == PageLines::NotFound)
        return std::nullopt;
    if (textForm == Form::Utf16) {
        const View<char16_t> cleaned = viewOf(QStringView(text));
        const qsizetype start = PageLines::findLine(cleaned, searchFrom, viewOf(name));
        if (start == PageLines::NotFound)
            return std::nullopt;
        return entryAt(cleaned, start, name,
                       [&](qsizetype b, qsizetype e) { return text.sliced(b, e - b); });
    }
    QByteArray encoded;
    if (!encodeName(name, encoded))
        return std::nullopt;   // no line of this page can spell it
    const View<char> cleaned = viewOf(bytes);
    const qsizetype start = PageLines::findLine(cleaned, searchFrom, viewOf(encoded));
    if (start == PageLines::NotFound)
        return std::nullopt;
    return entryAt(cleaned, start, name, [&](qsizetype b, qsizetype e) { return decodeLine(b, e); });
}

QStringList PageReading::schoolNames() const
{
    QStringList names;
    if (searchFrom == PageLines::NotFound)
        return names;
    DistinctNames distinct(names, nameStarts.size());
    for (const qsizetype start : nameStarts) {
        if (start < searchFrom)
            continue;   // before the list of entries, or on the line right after its anchor
        if (textForm == Form::Utf16) {
            const qsizetype end = PageLines::lineEnd(viewOf(QStringView(text)), start);
            distinct.add(text.sliced(start, end - start));
        } else {
            distinct.add(decodeLine(start, PageLines::lineEnd(viewOf(bytes), start)));
        }
    }
    return names;
}

QString PageReading::cleanedText() const
{
    switch (textForm) {
    case Form::Utf8: {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return utf8.decode(bytes);
    }
    case Form::Windows1252:
        return Windows1252::decode(bytes);
    case Form::Utf16:
        break;
    }
    return text;
}

QString PageReading::collapseDoubleSpaces(QStringView line)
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
