// Page reading under arbitrary bytes. The first byte picks the Content-Type,
// the second a line of the page to look for, the rest is the body.
//
// The reading of the body as bytes (cleaned before it is decoded, UTF-8
// checked on the way) must agree with the plain way: decode the body as a
// download would, then the reference reader's sixteen replacements, split and
// search. Both the cleaned text and the entry found for a few names are
// compared, one name being a line of the page itself so that matches are
// common; so is the one-pass reader of decoded text, and the reading a cache
// hands back for the same body again, and whether the page has its anchor
// line. Any disagreement aborts.

#include "ReferencePageReader.h"

#include "PageReader.h"
#include "PageReading.h"
#include "PageReadingCache.h"
#include "HttpText.h"
#include "Windows1252.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

const char *const ContentTypes[] = {
    "",
    "text/html; charset=utf-8",
    "text/html; charset=windows-1252",
    "text/html; charset=ISO-8859-1",
    "text/html; charset=utf-16le",
    "text/html; charset=\"utf-8\"",
    "text/html; charset=no-such-charset",
    "text/html; charset=us-ascii",
    "text/html; charset=UTF8",
};
constexpr std::size_t ContentTypeCount = sizeof ContentTypes / sizeof ContentTypes[0];

bool same(const std::optional<SchoolStatus> &a, const std::optional<SchoolStatus> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a
        || (a->name == b->name && a->location == b->location && a->status == b->status
            && a->updateTime == b->updateTime);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    // An owning copy: the cache keeps the body it read last.
    const QByteArray body(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    const QByteArray contentType(ContentTypes[data[0] % ContentTypeCount]);
    const QString page = HttpText::decodeBody(body, contentType);

    // Decoding checks UTF-8 in the same pass; it must reject what the strict
    // check rejects.
    if (contentType.isEmpty()
        && page != (HttpText::isValidUtf8(body) ? QString::fromUtf8(body) : Windows1252::decode(body)))
        std::abort();

    const QString cleaned = ReferencePageReader::clean(page);
    if (PageReader::Clean(page) != cleaned)
        std::abort();
    const PageReading reading = PageReading::fromBody(body, contentType);
    if (reading.cleanedText() != cleaned)
        std::abort();

    QStringList names{QStringLiteral("Lincoln Elementary"), QString(), QStringLiteral(" "),
                      QStringLiteral("  Two  spaces  ")};
    const QStringList lines = cleaned.split(QStringLiteral("\r\n"));
    names.append(lines.at(data[1] % lines.size()));
    // Whether the answer is the closings page at all.
    if (reading.hasAnchor() != ReferencePageReader::holdsAnchorLine(cleaned))
        std::abort();

    // One reader and one cache for every input, as a check reads page after
    // page with them: what they keep between pages must never leak into the
    // next. The cache sees each body twice, the second time from its reading.
    static PageReader reader;
    static PageReadingCache cache;
    for (const QString &name : names) {
        const std::optional<SchoolStatus> expected = ReferencePageReader::read(page, name);
        if (!same(reading.find(name), expected))
            std::abort();
        if (!same(cache.read(body, contentType).find(name), expected))
            std::abort();
        if (!same(reader.Read(page, name), expected))
            std::abort();
        if (!same(PageReader::FindSchool(cleaned, name), expected))
            std::abort();
    }
    return 0;
}
