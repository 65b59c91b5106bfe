#include "MonitorTestHelpers.h"
#include "ReferencePageReader.h"
#include "monitor/PageReader.h"

#include <QRandomGenerator>
#include <QTest>

using Record = std::optional<SchoolStatus>;
Q_DECLARE_METATYPE(Record)

namespace {

const QString Anchor = PageReader::AnchorLine.toString();

QString lines(const QStringList &list) { return list.join(QStringLiteral("\r\n")); }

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

QString randomText(QRandomGenerator &random)
{
    QString text;
    const int pieces = int(random.bounded(60));
    for (int i = 0; i < pieces; ++i) {
        // Now and then the exact anchor line, so the search has one to find.
        if (random.bounded(40) == 0)
            text += QStringLiteral("\r\n") + Anchor + QStringLiteral("\r\n");
        else
            text += Fragments[random.bounded(int(Fragments.size()))];
    }
    return text;
}

} // namespace

class TestPageReader : public QObject {
    Q_OBJECT
private slots:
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
        QTest::newRow("removal joins a later pattern") << "</<b>p>" << "";
        QTest::newRow("removal joins an earlier pattern") << "<<b>b>" << "<b>";
        QTest::newRow("joined line break") << "<b<i>r>" << "\r\n";
        QTest::newRow("chain of joins") << "<</b>/<i><b>div>>" << ">";
        QTest::newRow("line break stops a join") << "</<br>p>" << "</\r\np>";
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
        QTest::newRow("whole line only")
            << lines({Anchor, "", "Lincoln Elementary School", "Lincoln Elementary "}) << "Lincoln Elementary"
            << Record();
        QTest::newRow("match on the last line")
            << lines({Anchor, "", "a", "Lincoln Elementary"}) << "Lincoln Elementary"
            << Record(SchoolStatus{"Lincoln Elementary", "", "", ""});
        QTest::newRow("two lines short")
            << lines({Anchor, "", "Lincoln Elementary", "Riverton"}) << "Lincoln Elementary"
            << Record(SchoolStatus{"Lincoln Elementary", "Riverton", "", ""});
        QTest::newRow("runs of spaces in the fields")
            << lines({Anchor, "", "Lincoln Elementary", "River  ton", "Closed  -  Snow", "6:05   AM"})
            << "Lincoln Elementary" << Record(SchoolStatus{"Lincoln Elementary", "River ton", "Closed - Snow", "6:05  AM"});
        QTest::newRow("two-space name is recorded with one")
            << lines({Anchor, "", "Lincoln  Elementary", "Riverton", "Closed", "6:05 AM"}) << "Lincoln  Elementary"
            << Record(lincoln());
        QTest::newRow("one-space name misses a two-space line")
            << lines({Anchor, "", "Lincoln  Elementary", "Riverton", "Closed", "6:05 AM"}) << "Lincoln Elementary"
            << Record();
        QTest::newRow("lone CR and LF do not split")
            << lines({Anchor, "", "Lincoln Elementary\r", "x", "Lincoln\nElementary", "y", "Lincoln Elementary",
                      "Riverton", "Closed", "6:05 AM"})
            << "Lincoln Elementary" << Record(lincoln());
        QTest::newRow("empty page") << "" << "Lincoln Elementary" << Record();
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
        QCOMPARE(describe(ReferencePageReader::read(page, name)), describe(expected));
        PageReader reader;
        QCOMPARE(describe(reader.Read(page, name)), describe(expected));
    }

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
        QCOMPARE(QString(line).replace(QStringLiteral("  "), QStringLiteral(" ")), expected);
    }

    // The fused cleaning against the literal chain, over text built from
    // fragments that collide in every way the patterns allow.
    void agreesWithLiteralReplacements()
    {
        QRandomGenerator random(20240117);
        PageReader reader;   // one reader for all, so its reused buffer is exercised too
        const QStringList names = {"Lincoln Elementary", "x", "Closed", ""};
        for (int round = 0; round < 5000; ++round) {
            const QString page = randomText(random);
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

    // Character by character rather than by fragment: finds joins that the
    // fragment list did not think of.
    void agreesWithLiteralReplacementsOnTagSoup()
    {
        QRandomGenerator random(77);
        const QString alphabet = QStringLiteral("<</>>bbipdrsa \"\r\n=");
        for (int round = 0; round < 5000; ++round) {
            QString page;
            const int length = int(random.bounded(80));
            for (int i = 0; i < length; ++i)
                page += alphabet[random.bounded(int(alphabet.size()))];
            // Seed it with whole patterns too, which the soup rarely spells.
            page.insert(random.bounded(int(page.size()) + 1), Fragments[random.bounded(16)]);
            page.insert(random.bounded(int(page.size()) + 1), Fragments[random.bounded(16)]);
            if (PageReader::Clean(page) != ReferencePageReader::clean(page))
                QFAIL(qPrintable(QStringLiteral("cleaning differs for round %1: \"%2\"").arg(round).arg(page)));
        }
    }
};

QTEST_GUILESS_MAIN(TestPageReader)
#include "tst_pagereader.moc"
