// Page reading under arbitrary bytes: the body becomes text as a download's
// would (the first byte picks the Content-Type), then the one-pass reader must
// agree with the plain reference reader on the cleaned text and on the entry
// found for a few names, one of them a line of the page itself so that
// matches are common. Any disagreement aborts.

#include "ReferencePageReader.h"

#include "monitor/PageReader.h"
#include "platform/HttpText.h"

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
};
constexpr std::size_t ContentTypeCount = sizeof ContentTypes / sizeof ContentTypes[0];

bool same(const std::optional<SchoolStatus> &a, const std::optional<SchoolStatus> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a
        || (a->Name == b->Name && a->Location == b->Location && a->Status == b->Status
            && a->UpdateTime == b->UpdateTime);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QByteArrayView body(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    const QString page = HttpText::decodeBody(body, ContentTypes[data[0] % ContentTypeCount]);

    const QString cleaned = ReferencePageReader::clean(page);
    if (PageReader::Clean(page) != cleaned)
        std::abort();

    QStringList names{QStringLiteral("Lincoln Elementary"), QString(), QStringLiteral(" "),
                      QStringLiteral("  Two  spaces  ")};
    const QStringList lines = cleaned.split(QStringLiteral("\r\n"));
    names.append(lines.at(data[1] % lines.size()));

    // One reader for every input, as a check reads page after page with one:
    // what it keeps between pages must never leak into the next.
    static PageReader reader;
    for (const QString &name : names) {
        const std::optional<SchoolStatus> expected = ReferencePageReader::read(page, name);
        if (!same(reader.Read(page, name), expected))
            std::abort();
        if (!same(PageReader::FindSchool(cleaned, name), expected))
            std::abort();
    }
    return 0;
}
