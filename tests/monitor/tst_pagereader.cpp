/*
 * Holds the page reader to a second reading made by plain rules: both must clean a page alike,
 * find the same entry and list the same school names. Fixed tables come first for most features,
 * with the reference checked against them before the reader where both are run. Random pages and
 * bodies then compare the two where no expected value was written down. Text goes in as a QString,
 * and downloads go in as bytes with a Content-Type, which the reference side decodes first through
 * HttpText. The helpers at the top build those random inputs, and every random test seeds its own
 * generator.
 */
#include "MonitorTestHelpers.h"
#include "ReferencePageReader.h"
#include "PageReader.h"
#include "PageReading.h"
#include "HttpText.h"
#include "Windows1252.h"

#include <QRandomGenerator>
#include <QTest>

using Record = std::optional<SchoolStatus>;
// addColumn and QFETCH carry a cell by its metatype, so a type used as a column must be declared,
// and that at global scope, before the table functions that use it. Record and PageReading::Form
// are both columns below.
Q_DECLARE_METATYPE(Record)
Q_DECLARE_METATYPE(PageReading::Form)

namespace {

// The anchor as it stands after cleaning. The rows also put it into raw pages, which works because
// no cleaning pattern occurs in it: its tags are of the kind that stays.
const QString Anchor = PageReader::AnchorLine.toString();

// Joins without a closing CR LF, so an item's index in the list is its line number on the page and
// the last item ends with the page itself.
QString lines(const QStringList &list) { return list.join(QStringLiteral("\r\n")); }

// The record expected wherever the usual four lines are found. Its values stand in the order of
// the page's lines: the name, then the three lines below it.
SchoolStatus lincoln(const QString &status = QStringLiteral("Closed"))
{
    return SchoolStatus{QStringLiteral("Lincoln Elementary"), QStringLiteral("Riverton"), status,
                        QStringLiteral("6:05 AM")};
}

// Pieces that meet in awkward ways: every pattern, prefixes and tails of
// patterns (so that removals can join them into new ones), line-break halves,
// runs of spaces, the anchor and a school's lines.
const QStringList Fragments = {
    "<b>", "</b>", "<i>", "</i>", "<strong>", "</strong>", "<span class=\"small\">", "</span>",
    "<a href=\"#\">", "</p>", "<div class=\"small\">", "<div class=\"medium\">",
    "<div class=\"large\">", "</div>", "<br>", "<p>",
    "<", "</", "<d", "<div", "<div class=\"", "<div class=\"sm", "<s", "<str", "<span cl", "<a ", "<b",
    "/", "b>", "p>", "i>", "iv>", "div>", "/b>", "/p>", "trong>", "pan>", "r>", "mall\">", "\">", ">",
    "<B>", "<P>", "<td>", "<a name=\"A\">", "A</a> &nbsp; TOP</a>",
    "\r\n", "\r", "\n", " ", "  ", "x", "Lincoln Elementary", "Lincoln  Elementary", "Riverton",
    "Closed", "Anchor",
};

// Bytes beyond ASCII: good UTF-8 of every length, a byte-order mark, broken
// UTF-8 of every kind (cut off, stray continuation, overlong, surrogate, above
// U+10FFFF, never-valid bytes), and the Windows-1252 bytes that map to
// nothing plus one that maps to a curly quote.
const QList<QByteArray> GoodUtf8 = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF"};
// Each entry is invalid UTF-8 by itself or with ASCII after it, which the test of long ASCII
// stretches relies on. Two of them side by side can still make a good sequence: E2 82 followed by
// 80 is U+2080.
const QList<QByteArray> BrokenBytes = {"\xE2\x82", "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                       "\xFF", "\x81", "\x8D", "\x8F", "\x90", "\x9D", "\x93", "\xE9"};

// The Content-Types a body may come with: none, each family the reader cleans
// as bytes, one it must decode first, and names the codecs do not know.
const QList<QByteArray> ContentTypes = {
    "", "text/html; charset=utf-8", "text/html; charset=\"UTF-8\"", "text/html; charset=windows-1252",
    "text/html; charset=ISO-8859-1", "text/html; charset=us-ascii", "text/html; charset=utf-16le",
    "text/html; charset=no-such-charset",
};

// The anchor between line ends of every kind, and between ends that make it
// no line at all (a lone CR, other text on its line).
QString anchorLine(QRandomGenerator &random)
{
    // CR LF is listed twice to be drawn more often. Three of the five ends put the anchor at the
    // start of a line; the lone CR and the x leave something in front of it on its line.
    static const QStringList before = {"\r\n", "\r\n", "\n", "\r", "x"};
    // The empty end leaves it to the next piece whether the anchor's line ends here: a <br> ends
    // it, an x spoils it, and with no next piece the end of the page closes it. A lone CR can
    // likewise be completed by an LF piece.
    static const QStringList after = {"\r\n", "\r\n", "\n", "\r", "x", ""};
    return before[random.bounded(int(before.size()))] + Anchor + after[random.bounded(int(after.size()))];
}

// Joins 0 to 59 pieces, so an empty page is among the cases. Nothing separates the pieces, which
// is what lets neighbours such as "</" and "p>" form a pattern.
QString randomText(QRandomGenerator &random)
{
    QString text;
    const int pieces = int(random.bounded(60));
    for (int i = 0; i < pieces; ++i) {
        // Now and then the anchor, most often as a line, so the search has one to find.
        if (random.bounded(40) == 0)
            text += anchorLine(random);
        else
            text += Fragments[random.bounded(int(Fragments.size()))];
    }
    return text;
}

// Builds a body as bytes from 0 to 59 pieces. Without `broken`, every piece is ASCII or a whole
// UTF-8 sequence, so the body is valid UTF-8; with it, broken bytes may come in but need not. The
// anchor and the fragments are plain ASCII, so toLatin1 loses nothing of them.
QByteArray randomBody(QRandomGenerator &random, bool broken)
{
    QByteArray body;
    if (random.bounded(8) == 0)
        body += "\xEF\xBB\xBF";   // a leading byte-order mark
    const int pieces = int(random.bounded(60));
    for (int i = 0; i < pieces; ++i) {
        // One draw out of 40 decides the piece: 0 is the anchor, 1 to 4 a good sequence, 5 and 6 a
        // broken one, the rest a fragment. When broken bytes are not wanted, 5 and 6 fall through
        // to the fragments.
        const quint32 pick = random.bounded(40);
        if (pick == 0)
            body += anchorLine(random).toLatin1();
        else if (pick < 5)
            body += GoodUtf8[random.bounded(int(GoodUtf8.size()))];
        else if (pick < 7 && broken)
            body += BrokenBytes[random.bounded(int(BrokenBytes.size()))];
        else
            body += Fragments[random.bounded(int(Fragments.size()))].toLatin1();
    }
    return body;
}

// What the plain rules make of a body: decode it as a download does, then the
// reference reading of that text.
Record referenceRead(const QByteArray &body, const QByteArray &contentType, const QString &name)
{
    return ReferencePageReader::read(HttpText::decodeBody(body, contentType), name);
}

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data first fills the rows that the
// slot of the same name then runs through one by one. The class has no fields, so no test depends
// on another having run.
class TestPageReader : public QObject {
    Q_OBJECT
private slots:
    // The expected texts follow from replacing one pattern after another, each in a single pass
    // over the whole page. What a removal joins is therefore seen by the patterns still to come,
    // but not by those already done.
    void cleaning_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected");
        QTest::newRow("entry markup") << "<div class=\"large\">Lincoln Elementary</div><div class=\"small\">Riverton</div>"
                                      << "\r\nLincoln Elementary\r\nRiverton";
        QTest::newRow("all removed") << "<b>a</b><i>b</i><strong>c</strong><span class=\"small\">d</span><a href=\"#\">e</p>f"
                                     << "abcdef";
        QTest::newRow("all line breaks") << "a<div class=\"small\">b<div class=\"medium\">c<div class=\"large\">d<br>e<p>f"
                                         << "a\r\nb\r\nc\r\nd\r\ne\r\nf";
        QTest::newRow("case-sensitive") << "<B>Closed</B><P>" << "<B>Closed</B><P>";
        QTest::newRow("other tags stay") << "<td>x</td><a href=\"/x\">y</a>" << "<td>x</td><a href=\"/x\">y</a>";
        // Taking out <b> leaves "</p>", whose turn comes later, so that goes too and nothing
        // remains.
        QTest::newRow("removal joins a later pattern") << "</<b>p>" << "";
        // Taking out the inner <b> leaves a new "<b>", but the pass for <b> is over and does not
        // look back, so it stays. Cleaning until nothing changes would fail here.
        QTest::newRow("removal joins an earlier pattern") << "<<b>b>" << "<b>";
        // Removals come before line breaks: without its <i> the text reads "<br>", and that
        // becomes CR LF.
        QTest::newRow("joined line break") << "<b<i>r>" << "\r\n";
        // Removing <b>, </b> and <i> leaves "</div>>". The closing div is then removed in its
        // turn, and only the last ">" is left.
        QTest::newRow("chain of joins") << "<</b>/<i><b>div>>" << ">";
        // A line break puts CR LF where the tag stood, so the halves "</" and "p>" stay apart and
        // never become a pattern.
        QTest::newRow("line break stops a join") << "</<br>p>" << "</\r\np>";
        // This row and the next end in the middle of a possible pattern. What was held back while
        // waiting for the rest must still come out, unchanged.
        QTest::newRow("lone open at end") << "abc<" << "abc<";
        QTest::newRow("unfinished pattern at end") << "x<div class=\"sm" << "x<div class=\"sm";
        QTest::newRow("empty") << "" << "";
    }

    void cleaning()
    {
        QFETCH(QString, page);
        QFETCH(QString, expected);
        QCOMPARE(ReferencePageReader::clean(page), expected);   // the table itself is right
        QCOMPARE(PageReader::Clean(page), expected);
    }

    void reading_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Record>("expected");

        const QString page = lines({Anchor, "", "Lincoln Elementary", "Riverton", "Closed", "6:05 AM"});
        QTest::newRow("found below the anchor") << page << "Lincoln Elementary" << Record(lincoln());
        QTest::newRow("page search is case-sensitive") << page << "lincoln elementary" << Record();
        QTest::newRow("line after the anchor is skipped")
            << lines({Anchor, "Lincoln Elementary", "Riverton", "Closed", "6:05 AM"}) << "Lincoln Elementary"
            << Record();
        QTest::newRow("first match below the anchor wins")
            << lines({"Lincoln Elementary", "Old", "Stale", "", Anchor, "", "Lincoln Elementary", "Riverton",
                      "Closed", "6:05 AM", "Lincoln Elementary", "Dup", "Dup", "Dup"})
            << "Lincoln Elementary" << Record(lincoln());
        QTest::newRow("no anchor: search from line 2")
            << lines({"x", "Lincoln Elementary", "Lincoln Elementary", "Riverton", "Closed", "6:05 AM"})
            << "Lincoln Elementary" << Record(lincoln());
        QTest::newRow("no anchor: lines 0 and 1 are never read")
            << lines({"Lincoln Elementary", "Lincoln Elementary", "Riverton"}) << "Lincoln Elementary" << Record();
        // One line is longer by a word and the other by a trailing space. Neither equals the name,
        // so lines are neither trimmed nor matched by their beginning.
        QTest::newRow("whole line only")
            << lines({Anchor, "", "Lincoln Elementary School", "Lincoln Elementary "}) << "Lincoln Elementary"
            << Record();
        // An entry cut off by the end of the page is still an entry: the fields that have no line
        // are empty, and the reader must not look past the last line.
        QTest::newRow("match on the last line")
            << lines({Anchor, "", "a", "Lincoln Elementary"}) << "Lincoln Elementary"
            << Record(SchoolStatus{"Lincoln Elementary", "", "", ""});
        QTest::newRow("two lines short")
            << lines({Anchor, "", "Lincoln Elementary", "Riverton"}) << "Lincoln Elementary"
            << Record(SchoolStatus{"Lincoln Elementary", "Riverton", "", ""});
        // Pairs of spaces are replaced once, from the left, so two spaces become one but the three
        // before AM become two.
        QTest::newRow("runs of spaces in the fields")
            << lines({Anchor, "", "Lincoln Elementary", "River  ton", "Closed  -  Snow", "6:05   AM"})
            << "Lincoln Elementary" << Record(SchoolStatus{"Lincoln Elementary", "River ton", "Closed - Snow", "6:05  AM"});
        // The name is compared with the line as the page spells it, and only the recorded fields
        // are collapsed. Together with the next row this fixes the order: collapsing before
        // comparing would make this name miss and that one match.
        QTest::newRow("two-space name is recorded with one")
            << lines({Anchor, "", "Lincoln  Elementary", "Riverton", "Closed", "6:05 AM"}) << "Lincoln  Elementary"
            << Record(lincoln());
        QTest::newRow("one-space name misses a two-space line")
            << lines({Anchor, "", "Lincoln  Elementary", "Riverton", "Closed", "6:05 AM"}) << "Lincoln Elementary"
            << Record();
        // The first candidate keeps a CR at its end and the second an LF in its middle, so neither
        // equals the name. Cutting at either character alone would find the entry too early and
        // fill it with the wrong lines.
        QTest::newRow("lone CR and LF do not split")
            << lines({Anchor, "", "Lincoln Elementary\r", "x", "Lincoln\nElementary", "y", "Lincoln Elementary",
                      "Riverton", "Closed", "6:05 AM"})
            << "Lincoln Elementary" << Record(lincoln());
        QTest::newRow("a name holding a line break is two lines")
            << lines({Anchor, "", "Lincoln Elementary", "Riverton", "Closed", "6:05 AM"})
            << "Lincoln Elementary\r\nRiverton" << Record();
        QTest::newRow("empty page") << "" << "Lincoln Elementary" << Record();
        // The school asked for is the second on the page, so a reader that took the first entry
        // below the anchor would return Alder Hill.
        QTest::newRow("markup page")
            << closingsPage({{"Alder Hill", "Dover", "Open", "5:00 AM"},
                             {"Lincoln Elementary", "Riverton", "Closed", "6:05 AM"}})
            << "Lincoln Elementary" << Record(lincoln());
    }

    void reading()
    {
        QFETCH(QString, page);
        QFETCH(QString, name);
        QFETCH(Record, expected);
        // The reference comes first, so a wrong row fails here and is not blamed on the reader.
        // Both sides are compared as the text describe gives them, which also makes a failure
        // readable.
        QCOMPARE(describe(ReferencePageReader::read(page, name)), describe(expected));
        PageReader reader;
        QCOMPARE(describe(reader.Read(page, name)), describe(expected));
    }

    // Whether a page is the closings page does not hang on the line ends its
    // file was written with: the anchor standing as a line, ended by CR LF, a
    // lone LF or the end of the page, marks it. The reading stays the plain
    // one, cut at CR LF only.
    void anchorLineEnds_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("closingsPage");
        // The opening div becomes CR LF in cleaning, so the name begins a line of its own even in
        // the rows where the anchor ends with a lone LF.
        const QString entry = QStringLiteral("<div class=\"large\">Lincoln Elementary</div><div class=\"small\">"
                                             "Riverton</div><div class=\"medium\">Closed</div>"
                                             "<div class=\"small\">6:05 AM</div>\n");
        const QString p = QStringLiteral("<p>");
        QTest::newRow("CR LF") << p + Anchor + "\r\n" + entry << true;
        QTest::newRow("LF") << p + Anchor + "\n" + entry << true;
        QTest::newRow("after an LF, before an LF") << "<html>\n" + Anchor + "\n" + entry << true;
        QTest::newRow("first line, LF") << Anchor + "\n" + entry << true;
        QTest::newRow("last line") << p + entry + p + Anchor << true;
        // Cleaning has to produce the anchor here: <p> becomes CR LF, while the link's opening tag
        // and </p> go, leaving the anchor's text up to the LF.
        QTest::newRow("the station's markup, LF")
            << "<p><a name=\"A\">A</a> &nbsp; <a href=\"#\">TOP</a></p>\n" + entry << true;
        // The entry's first div adds CR LF behind the CR, so the cleaned line is the anchor with a
        // CR at its end, which is not the anchor.
        QTest::newRow("lone CR after") << p + Anchor + "\r" + entry << false;
        // The CR ends no line, so it counts as a character in front of the anchor on the same
        // line.
        QTest::newRow("lone CR before") << "\r" + Anchor + "\n" + entry << false;
        QTest::newRow("more on its line, LF") << p + Anchor + " x\n" + entry << false;
        QTest::newRow("after other text, LF") << "x" + Anchor + "\n" + entry << false;
        QTest::newRow("LF page without it") << p + "A</a>\n" + entry << false;
    }

    void anchorLineEnds()
    {
        QFETCH(QString, page);
        QFETCH(bool, closingsPage);
        QCOMPARE(ReferencePageReader::holdsAnchorLine(ReferencePageReader::clean(page)), closingsPage);
        // The page is read once as text and once as bytes, and both must agree with the reference
        // on the anchor and on the entry. The rows are plain ASCII, so toUtf8 gives the bytes of
        // the same page.
        const PageReading text = PageReading::fromText(page);
        const PageReading bytes = PageReading::fromBody(page.toUtf8(), "text/html; charset=utf-8");
        QCOMPARE(text.hasAnchor(), closingsPage);
        QCOMPARE(bytes.hasAnchor(), closingsPage);
        const QString expected = describe(ReferencePageReader::read(page, QStringLiteral("Lincoln Elementary")));
        QCOMPARE(describe(text.find(QStringLiteral("Lincoln Elementary"))), expected);
        QCOMPARE(describe(bytes.find(QStringLiteral("Lincoln Elementary"))), expected);
    }

    // One pass from the left turns each pair of spaces into one and keeps an odd one over: five
    // spaces are two pairs and a single, which makes three.
    void collapsingSpaces_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << "a b" << "a b";
        QTest::newRow("two") << "a  b" << "a b";
        QTest::newRow("three") << "a   b" << "a  b";
        QTest::newRow("four") << "a    b" << "a  b";
        QTest::newRow("five") << "a     b" << "a   b";
        QTest::newRow("edges") << "  a  " << " a ";
        QTest::newRow("empty") << "" << "";
    }

    void collapsingSpaces()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(PageReader::CollapseDoubleSpaces(line), expected);
        // Ties the table to QString::replace, which does not look again at what it has put in;
        // that is why four spaces give two and not one.
        QCOMPARE(QString(line).replace(QStringLiteral("  "), QStringLiteral(" ")), expected);
    }

    // The fused cleaning against the literal chain, over text built from
    // fragments that collide in every way the patterns allow.
    void agreesWithLiteralReplacements()
    {
        // The seed is fixed, so every run builds the same pages and a round named in a failure can
        // be repeated. Another draw added anywhere in the loop changes all the pages after it.
        QRandomGenerator random(20240117);
        PageReader reader;   // one reader for all, so its reused buffer is exercised too
        // Three of the names are also fragments and so turn up as whole lines now and then. The
        // empty name is there for empty lines, which two breaks in a row produce.
        const QStringList names = {"Lincoln Elementary", "x", "Closed", ""};
        for (int round = 0; round < 5000; ++round) {
            const QString page = randomText(random);
            // Cleaning is compared before reading, because a difference in cleaning would usually
            // show up in the entries as well and be harder to trace from there.
            const QString expected = ReferencePageReader::clean(page);
            if (PageReader::Clean(page) != expected)
                QFAIL(qPrintable(QStringLiteral("cleaning differs for round %1: \"%2\"").arg(round).arg(page)));
            for (const QString &name : names) {
                const QString want = describe(ReferencePageReader::read(page, name));
                const QString got = describe(reader.Read(page, name));
                if (want != got) {
                    QFAIL(qPrintable(QStringLiteral("reading \"%1\" differs for round %2: \"%3\": %4 vs %5")
                                         .arg(name).arg(round).arg(page, got, want)));
                }
            }
        }
    }

    // The names the page lists: lines its name markup opens, below the anchor.
    void schoolNames_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QStringList>("names");

        const QByteArray anchor = "<p><a name=\"A\">A</a> &nbsp; <a href=\"#\">TOP</a></p>\n";
        auto entry = [](const QByteArray &name, const QByteArray &town) {
            return "<div class=\"large\">" + name + "</div><div class=\"small\">" + town
                 + "</div><div class=\"medium\"><b>Closed</b></div><div class=\"small\">5:02 AM</div>\n";
        };
        const QByteArray masthead = "<div class=\"large\">Storm Center</div><p>Listed alphabetically.</p>\n";
        QTest::newRow("as the demo page writes them")
            << masthead + anchor + entry("Alder Brook Elementary", "Alder Brook") + entry("Ashby Pond Regional", "Ashby")
                   + anchor + entry("Bellhaven Christian Academy", "Bellhaven")
            << QByteArray("text/html; charset=utf-8")
            << QStringList{"Alder Brook Elementary", "Ashby Pond Regional", "Bellhaven Christian Academy"};
        QTest::newRow("no anchor: from line 2")
            << QByteArray("<div class=\"large\">Too Early</div><br><div class=\"large\">Lincoln Elementary</div>")
            << QByteArray() << QStringList{"Lincoln Elementary"};
        QTest::newRow("the line right after the anchor is never searched")
            << QByteArray("<a name=\"A\">A</a> &nbsp; TOP</a><div class=\"large\">Right After</div>")
                   + entry("Lincoln Elementary", "Riverton")
            << QByteArray() << QStringList{"Lincoln Elementary"};
        // Names keep their two spaces, their entity and their <em>, because a name from this list
        // is later compared with the page's line as it stands. A tidied name would no longer find
        // its entry.
        QTest::newRow("each once, none empty, as the page spells them")
            << anchor + entry("Lincoln  Elementary", "Riverton") + entry("", "Nowhere") + entry("Lincoln  Elementary", "Riverton")
                   + entry("St. Mary&#39;s School", "Oakdale") + entry("Ash <em>Grove</em>", "Ashby")
            << QByteArray() << QStringList{"Lincoln  Elementary", "St. Mary&#39;s School", "Ash <em>Grove</em>"};
        // "Montr\xe9" and "al" are separate literals because a hex escape takes every hex digit
        // that follows, and the a would be read as part of it. The same goes for "\x93" before
        // "Caf" in the next row.
        QTest::newRow("Windows-1252") << anchor + entry("Caf\xe9 School", "Montr\xe9" "al")
                                      << QByteArray("text/html; charset=windows-1252")
                                      << QStringList{QStringLiteral("Café School")};
        // With no charset given, the body counts as UTF-8 only if it is valid. The byte 93 cannot
        // begin a sequence, so the whole body is read as Windows-1252, where 93 and 94 are curly
        // quotes.
        QTest::newRow("8-bit without a charset") << anchor + entry("\x93" "Caf\xe9\x94 School", "Montr\xe9" "al")
                                                 << QByteArray() << QStringList{QStringLiteral("\u201cCaf\u00e9\u201d School")};
        QTest::newRow("UTF-16, decoded first")
            << [] {
                   // Each UTF-16 unit is two bytes, hence the doubled size. The QByteArray takes a
                   // copy, so it outlives the local string it was made from.
                   const QString page = QStringLiteral("\n<a name=\"A\">A</a> &nbsp; TOP</a>\r\n\r\n"
                                                       "<div class=\"large\">\u00c9cole</div>");
                   return QByteArray(reinterpret_cast<const char *>(page.utf16()), page.size() * 2);
               }()
            << QByteArray("text/html; charset=utf-16le") << QStringList{QStringLiteral("\u00c9cole")};
        // Removing the <b> joins the markup that opens the name.
        QTest::newRow("name markup made by a removal")
            << anchor + "<div class=\"lar<b>ge\">Joined School</div><div class=\"small\">Town</div>"
            << QByteArray() << QStringList{"Joined School"};
    }

    void schoolNames()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QStringList, names);
        // The same body goes to the reader as bytes and to the reference as decoded text, and both
        // must give the names in the page's order.
        const PageReading reading = PageReading::fromBody(body, contentType);
        QCOMPARE(reading.schoolNames(), names);
        QCOMPARE(ReferencePageReader::schoolNames(HttpText::decodeBody(body, contentType)), names);
        // Every name offered finds its school's entry.
        for (const QString &name : names)
            QVERIFY2(reading.find(name), qPrintable(name));
    }

    // Names out of random pages agree with the plain rules, for the text and
    // the bytes a download brings.
    void schoolNamesAgreeWithTheRules()
    {
        // Text and body are drawn from one generator in turn, so the bodies too depend on how many
        // draws randomText made before them.
        QRandomGenerator random(1252);
        for (int round = 0; round < 5000; ++round) {
            const QString page = randomText(random);
            const QStringList expected = ReferencePageReader::schoolNames(page);
            if (PageReading::fromText(page).schoolNames() != expected)
                QFAIL(qPrintable(QStringLiteral("names differ for round %1: \"%2\"").arg(round).arg(page)));
            // Even rounds may contain broken bytes and odd ones are valid UTF-8 throughout, so the
            // undeclared bodies are read both ways. The hex dump in the failure message keeps
            // bytes that could not be printed.
            const QByteArray body = randomBody(random, round % 2 == 0);
            const QByteArray contentType = ContentTypes[random.bounded(int(ContentTypes.size()))];
            const QStringList fromBytes = PageReading::fromBody(body, contentType).schoolNames();
            if (fromBytes != ReferencePageReader::schoolNames(HttpText::decodeBody(body, contentType)))
                QFAIL(qPrintable(QStringLiteral("names of the body differ for round %1: %2")
                                     .arg(round).arg(QString::fromLatin1(body.toHex()))));
        }
    }

    // Character by character rather than by fragment: finds joins that the
    // fragment list did not think of.
    void agreesWithLiteralReplacementsOnTagSoup()
    {
        QRandomGenerator random(77);
        // Characters that open, close or fill short tags; those written twice are drawn twice as
        // often. All are ASCII, as are the patterns added below, so the text and its Latin-1 bytes
        // are the same page.
        const QString alphabet = QStringLiteral("<</>>bbipdrsa \"\r\n=");
        for (int round = 0; round < 5000; ++round) {
            QString page;
            const int length = int(random.bounded(80));
            for (int i = 0; i < length; ++i)
                page += alphabet[random.bounded(int(alphabet.size()))];
            // Seed it with whole patterns too, which the soup rarely spells.
            page.insert(random.bounded(int(page.size()) + 1), Fragments[random.bounded(16)]);
            // The bound 16 covers the whole patterns, <b> to <p>, which are the first sixteen of
            // Fragments; a pattern added there needs a larger bound. The position may be the very
            // end of the page, or inside the pattern just inserted, which splits it.
            page.insert(random.bounded(int(page.size()) + 1), Fragments[random.bounded(16)]);
            const QString expected = ReferencePageReader::clean(page);
            if (PageReader::Clean(page) != expected)
                QFAIL(qPrintable(QStringLiteral("cleaning differs for round %1: \"%2\"").arg(round).arg(page)));
            // The same soup as bytes, as a download brings it.
            if (PageReading::fromBody(page.toLatin1(), "text/html; charset=windows-1252").cleanedText() != expected)
                QFAIL(qPrintable(QStringLiteral("cleaning bytes differs for round %1: \"%2\"").arg(round).arg(page)));
        }
    }

    // Bodies read as bytes: the entry found, and which form the reading keeps
    // the page in (bytes for the ASCII-compatible charsets, UTF-16 otherwise).
    void readingBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Record>("expected");
        QTest::addColumn<PageReading::Form>("form");
        using Form = PageReading::Form;
        const QByteArray anchor = Anchor.toLatin1();
        auto page = [&](const QByteArray &before, const QByteArray &entry) {
            return before + anchor + "\r\n<p>" + entry + "<br>Riverton<br>Closed<br>6:05 AM</p>";
        };
        const QByteArray utf8 = "text/html; charset=utf-8";
        // One name in both encodings: as UTF-8 here, and in the Windows-1252 rows as the single
        // bytes E9, 93 and 94. Whatever form the page is kept in, the record must hold this same
        // text.
        const QString cafe = QString::fromUtf8("Caf\xC3\xA9 \xE2\x80\x9CLincoln\xE2\x80\x9D");

        QTest::newRow("utf-8 declared") << page("", "Caf\xC3\xA9 \xE2\x80\x9CLincoln\xE2\x80\x9D") << utf8 << cafe
                                        << Record(SchoolStatus{cafe, "Riverton", "Closed", "6:05 AM"}) << Form::Utf8;
        QTest::newRow("utf-8 undeclared") << page("", "Caf\xC3\xA9 \xE2\x80\x9CLincoln\xE2\x80\x9D") << QByteArray() << cafe
                                          << Record(SchoolStatus{cafe, "Riverton", "Closed", "6:05 AM"}) << Form::Utf8;
        QTest::newRow("windows-1252 declared") << page("", "Caf\xE9 \x93Lincoln\x94") << QByteArray("text/html; charset=windows-1252")
                                               << cafe << Record(SchoolStatus{cafe, "Riverton", "Closed", "6:05 AM"})
                                               << Form::Windows1252;
        // E9 would begin a three-byte sequence, but a space follows, so the body is not valid
        // UTF-8 and, with no charset to say otherwise, is taken as Windows-1252.
        QTest::newRow("broken utf-8 undeclared is windows-1252") << page("", "Caf\xE9 \x93Lincoln\x94") << QByteArray()
                                                                 << cafe << Record(SchoolStatus{cafe, "Riverton", "Closed", "6:05 AM"})
                                                                 << Form::Windows1252;
        // These five bytes have no character in Windows-1252 and come out as the code points of
        // the same number, 0x81 as U+0081, so a name holding them can still be found. The row also
        // shows ISO-8859-1 being read as Windows-1252.
        const QString undefined = QStringLiteral("Lincoln ") + QChar(0x81) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D);
        QTest::newRow("windows-1252 bytes that map to nothing")
            << page("", "Lincoln \x81\x8D\x8F\x90\x9D") << QByteArray("text/html; charset=ISO-8859-1") << undefined
            << Record(SchoolStatus{undefined, "Riverton", "Closed", "6:05 AM"}) << Form::Windows1252;
        // The page really holds a question mark. A lossy conversion of the name, with ? for the
        // letter that has no byte, would match it; the right answer is no entry. The next row asks
        // the same of half a surrogate pair in UTF-8.
        QTest::newRow("a name windows-1252 cannot spell")
            << page("", "Lincoln ?") << QByteArray("text/html; charset=windows-1252")
            << QString(QStringLiteral("Lincoln ") + QChar(0x141)) << Record() << Form::Windows1252;
        QTest::newRow("half a surrogate pair never matches utf-8")
            << page("", "Lincoln ?") << utf8 << QString(QStringLiteral("Lincoln ") + QChar(0xD800)) << Record() << Form::Utf8;
        // A pattern spelled across a broken sequence: decoded first, the
        // sequence becomes replacement characters (one a byte) and the tag is
        // removed between them.
        const QString replaced = QStringLiteral("Lincoln ") + QString(3, QChar(0xFFFD));
        // Cleaning the bytes first would remove the <b> and join E2 82 AC into a euro sign that
        // the decoded page never has. That is why a body declared UTF-8 but broken is kept as
        // UTF-16.
        QTest::newRow("broken utf-8 declared is decoded first")
            << page("", "Lincoln \xE2\x82<b>\xAC") << utf8 << replaced
            << Record(SchoolStatus{replaced, "Riverton", "Closed", "6:05 AM"}) << Form::Utf16;
        // In Windows-1252 every byte is a character of its own, so removing the tag between them
        // changes none, and the body can be cleaned as bytes.
        const QString latin = QStringLiteral("Lincoln \u00e2\u201a\u00ac");
        QTest::newRow("the same bytes undeclared are windows-1252, cleaned")
            << page("", "Lincoln \xE2\x82<b>\xAC") << QByteArray() << latin
            << Record(SchoolStatus{latin, "Riverton", "Closed", "6:05 AM"}) << Form::Windows1252;
        QTest::newRow("a leading byte-order mark is not text")
            << page("\xEF\xBB\xBF", "Lincoln Elementary") << utf8 << "Lincoln Elementary" << Record(lincoln())
            << Form::Utf8;
        // In Windows-1252 the mark is three letters, so line 0 is not the
        // anchor and the search starts at line 2, one line too early.
        QTest::newRow("a leading mark on a windows-1252 page")
            << page("\xEF\xBB\xBF", "\x81\r\nRiverton\r\nLincoln Elementary") << QByteArray() << "Riverton"
            << Record(SchoolStatus{"Riverton", "Lincoln Elementary", "Riverton", "Closed"}) << Form::Windows1252;
        // Only a mark at the very start is dropped. Here it belongs to the name and to the next
        // line, so the name asked for must carry it too. The marked Riverton is an extra line,
        // which moves the page's own Riverton and Closed one field down.
        const QString marked = QChar(0xFEFF) + QStringLiteral("Lincoln Elementary");
        QTest::newRow("a mark inside the page is a character")
            << page("", "\xEF\xBB\xBFLincoln Elementary<br>\xEF\xBB\xBFRiverton") << utf8 << marked
            << Record(SchoolStatus{marked, QChar(0xFEFF) + QStringLiteral("Riverton"), "Riverton", "Closed"}) << Form::Utf8;
        // FF FE is the little-endian mark. The temporary string behind utf16() lives to the end of
        // the statement, long enough for the QByteArray to copy from it.
        QTest::newRow("utf-16 is decoded first")
            << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(QString::fromLatin1(page("", "Lincoln Elementary")).utf16()),
                                                    page("", "Lincoln Elementary").size() * 2)
            << QByteArray("text/html; charset=utf-16le") << "Lincoln Elementary" << Record(lincoln()) << Form::Utf16;
        QTest::newRow("a name holding a line break")
            << page("", "Lincoln Elementary") << utf8 << "Lincoln Elementary\r\nRiverton" << Record() << Form::Utf8;
        // With no bytes there is nothing to break the declared charset, so the form stays Utf8 and
        // the search finds no line.
        QTest::newRow("empty body") << QByteArray() << utf8 << "Lincoln Elementary" << Record() << Form::Utf8;
    }

    void readingBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, name);
        QFETCH(Record, expected);
        QFETCH(PageReading::Form, form);
        // Checks the row itself against decoding first, so a mistake in the table shows here
        // before the byte reader is asked.
        QCOMPARE(describe(referenceRead(body, contentType, name)), describe(expected));
        const PageReading reading = PageReading::fromBody(body, contentType);
        QCOMPARE(reading.form(), form);
        QCOMPARE(describe(reading.find(name)), describe(expected));
        if (form != PageReading::Form::Utf16)
            QVERIFY(reading.heldBytes() <= body.size());   // the page once, at a byte per byte
    }

    // The byte reader against decoding first and cleaning the plain way, over
    // random bodies under every Content-Type: the cleaned text and the entry
    // found for a few names, one of them a line of the page itself (often
    // beyond ASCII) so that matches are common.
    void bodiesAgreeWithDecodingFirst()
    {
        QRandomGenerator random(20261223);
        // Counts how many readings the reference answers with an entry. Without it the loop could
        // pass on "nothing found" twice over; the limits at the end are set for 6000 rounds of
        // four names and must move with those numbers.
        int matches = 0;
        int anchored = 0;
        for (int round = 0; round < 6000; ++round) {
            const QByteArray body = randomBody(random, round % 2 == 1);
            // Goes through the types in turn, so each gets 750 of the 6000 bodies.
            const QByteArray &contentType = ContentTypes[round % ContentTypes.size()];
            const QString text = HttpText::decodeBody(body, contentType);
            const QString cleaned = ReferencePageReader::clean(text);
            const PageReading reading = PageReading::fromBody(body, contentType);
            if (reading.cleanedText() != cleaned) {
                QFAIL(qPrintable(QStringLiteral("cleaning differs for round %1: %2 as \"%3\"")
                                     .arg(round).arg(QString::fromLatin1(body.toHex()), QString::fromLatin1(contentType))));
            }
            // Hides the helper of the same name in this loop. Splitting an empty text still gives
            // one empty line, so the random pick below has something to take even from an empty
            // body.
            const QStringList lines = cleaned.split(QStringLiteral("\r\n"));
            if (reading.hasAnchor() != ReferencePageReader::holdsAnchorLine(cleaned))
                QFAIL(qPrintable(QStringLiteral("the anchor is %1 in round %2: %3 as \"%4\"")
                                     .arg(reading.hasAnchor() ? "found" : "missed").arg(round)
                                     .arg(QString::fromLatin1(body.toHex()), QString::fromLatin1(contentType))));
            anchored += reading.hasAnchor();
            const QStringList names = {"Lincoln Elementary", "", "x", lines[random.bounded(int(lines.size()))]};
            for (const QString &name : names) {
                const QString want = describe(ReferencePageReader::read(text, name));
                const QString got = describe(reading.find(name));
                // Adds one when the reference found an entry, since the comparison is made before
                // the sum. It counts the expected side, so a reader that finds too much cannot
                // raise it.
                matches += want != describe(std::nullopt);
                if (want != got) {
                    QFAIL(qPrintable(QStringLiteral("reading \"%1\" differs for round %2: %3 as \"%4\": %5 vs %6")
                                         .arg(name).arg(round)
                                         .arg(QString::fromLatin1(body.toHex()), QString::fromLatin1(contentType), got, want)));
                }
            }
        }
        QVERIFY2(matches > 1000, "too few entries found for the comparison to mean much");
        // Both kinds of body must be common for the anchor check to mean much.
        QVERIFY2(anchored > 600 && anchored < 5400, qPrintable(QString::number(anchored)));
    }

    // Long stretches of ASCII are passed over in blocks when a body is checked
    // for UTF-8 before it is cleaned; a sequence that straddles a block's
    // edge, or breaks just before an ASCII block, must be judged as a whole.
    void bodiesAgreeAcrossLongAsciiStretches()
    {
        // 18 characters with tags in them, so that cutting the run at the lengths below can also
        // split a tag: after 61 characters it ends in "</".
        const QByteArray filler = "<b>ab</b>cdefgh<p>";
        for (const QByteArray &contentType : {QByteArray("text/html; charset=utf-8"), QByteArray()}) {
            for (const bool good : {true, false}) {
                for (const QByteArray &odd : good ? GoodUtf8 : BrokenBytes) {
                    // Lengths on both sides of 64 and 128, besides the start of the body. After 62
                    // characters, a three-byte sequence covers bytes 62 to 64 and so lies across
                    // the boundary.
                    for (const qsizetype before : {0, 1, 61, 62, 63, 64, 65, 127, 128, 190}) {
                        QByteArray body = filler.repeated(20).left(before) + odd;
                        body += QByteArray(200, 'z') + filler.repeated(10);
                        const QString cleaned = ReferencePageReader::clean(HttpText::decodeBody(body, contentType));
                        const PageReading reading = PageReading::fromBody(body, contentType);
                        // Good sequences keep the page as UTF-8 under either Content-Type. A
                        // broken one makes an undeclared page Windows-1252, while a page declared
                        // UTF-8 has to be decoded to UTF-16 first.
                        const PageReading::Form form = good ? PageReading::Form::Utf8
                                                     : contentType.isEmpty() ? PageReading::Form::Windows1252
                                                                             : PageReading::Form::Utf16;
                        if (reading.cleanedText() != cleaned || reading.form() != form)
                            QFAIL(qPrintable(QStringLiteral("reading differs: %1 as \"%2\"")
                                                 .arg(QString::fromLatin1(body.toHex()), QString::fromLatin1(contentType))));
                    }
                }
            }
        }
    }

    // Decoding checks UTF-8 in the same pass; it must reject exactly what the
    // strict check rejects, or a broken page would be read as UTF-8.
    void decodingChecksUtf8Strictly()
    {
        QRandomGenerator random(3629);
        // The length is given because the first byte is zero and would otherwise end the string at
        // once. The others lie around the limits of the UTF-8 rules: after E0 the next byte must
        // be at least A0, after ED at most 9F, after F0 at least 90, after F4 at most 8F.
        const QByteArray interesting("\x00\x41\x7F\x80\x8F\x90\x9F\xA0\xBB\xBF\xC0\xC1\xC2\xDF\xE0\xE1\xED\xEE"
                                     "\xEF\xF0\xF3\xF4\xF5\xFE\xFF", 25);
        for (int round = 0; round < 200000; ++round) {
            QByteArray bytes;
            // Up to six bytes leave room for a whole four-byte sequence with neighbours, and zero
            // gives the empty body.
            const int length = int(random.bounded(7));
            // Two draws in three take a byte from the list above, the third takes any byte at all,
            // so values the list leaves out are tried too.
            for (int i = 0; i < length; ++i)
                bytes += random.bounded(3) ? interesting[random.bounded(int(interesting.size()))] : char(random.bounded(256));
            // No Content-Type is passed, so the choice between UTF-8 and Windows-1252 rests on the
            // validity of the bytes alone, which is the decision under test.
            const QString decoded = HttpText::decodeBody(bytes, {});
            const QString expected = HttpText::isValidUtf8(bytes) ? QString::fromUtf8(bytes)
                                                                  : Windows1252::decode(bytes);
            if (decoded != expected)
                QFAIL(qPrintable(QStringLiteral("decoding differs for %1").arg(QString::fromLatin1(bytes.toHex()))));
        }
    }
};

// Starts the tests under a QCoreApplication, so no display is needed. The .moc file is included
// after the class because a class with Q_OBJECT declared in a .cpp file needs its meta-object code
// compiled here, where the class is known.
QTEST_GUILESS_MAIN(TestPageReader)
#include "tst_pagereader.moc"
