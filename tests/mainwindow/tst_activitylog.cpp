/*
 * Checks the on-screen log: the colours and text of its entries, their time stamps, the size limit
 * and the read-only presentation. Most tests drive a log through a fake clock, then read its
 * document back as coloured pieces or plain text and compare that with the log's own counted
 * length. The count takes each line break as two characters while the document holds one, so the
 * expected lengths add 2 per entry for its break. Expected stamps use the system's AM and PM
 * texts, as the log does.
 */
#include "ActivityLog.h"
#include "LogTimestamp.h"

#include "FakeClock.h"

#include <QAccessible>
#include <QLocale>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

struct Piece {
    QString text;
    QColor colour;
    bool operator==(const Piece &) const = default;
};

// "text|#rrggbb" per piece, so a failing comparison reads well.
QStringList described(const QList<Piece> &pieces)
{
    QStringList out;
    for (const Piece &p : pieces)
        out.append(p.text + u'|' + p.colour.name());
    return out;
}

// The log's text as the user sees it: runs of one colour, line breaks left out.
QStringList pieces(const QTextDocument &document)
{
    // Iterating a block yields fragments, each with a single character format, so a change of
    // colour starts a new piece. The break between blocks belongs to no fragment, and an empty
    // last block adds nothing.
    QList<Piece> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            found.append({it.fragment().text(), it.fragment().charFormat().foreground().color()});
    }
    return described(found);
}

// Builds the expected stamp with logTimestamp itself, so tests using it follow the locale but do
// not prove the digits. timestampComesFromTheClock() spells those out.
QString stamp(QTime time)
{
    const QLocale system = QLocale::system();
    return logTimestamp(time, system.amText(), system.pmText());
}

const QColor White(255, 255, 255), Green(0, 255, 0), Yellow(255, 255, 0), Red(255, 0, 0);

} // namespace

// Lets a list of segments be stored as a test data column. It has to stand before the first
// addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(LogSegments)

class TestActivityLog : public QObject {
    Q_OBJECT
private slots:
    void colourOf_data();
    void colourOf();
    void entryIsOneLineOfColouredPieces_data();
    void entryIsOneLineOfColouredPieces();
    void timestampComesFromTheClock();
    void sizeLimit_data();
    void sizeLimit();
    void longRunKeepsCountAndTextInStep();
    void presentation();
};

void TestActivityLog::colourOf_data()
{
    // The colour travels as an int, so the enum needs no meta type of its own; colourOf() casts it
    // back.
    QTest::addColumn<int>("logColour");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("green") << int(LogColour::Green) << Green;
    QTest::newRow("yellow") << int(LogColour::Yellow) << Yellow;
    QTest::newRow("red") << int(LogColour::Red) << Red;
    QTest::newRow("white") << int(LogColour::White) << White;
}

void TestActivityLog::colourOf()
{
    QFETCH(int, logColour);
    QFETCH(QColor, colour);
    QCOMPARE(ActivityLog::colourOf(LogColour(logColour)), colour);
}

void TestActivityLog::entryIsOneLineOfColouredPieces_data()
{
    QTest::addColumn<LogSegments>("segments");
    QTest::addColumn<QList<Piece>>("expected");

    QTest::newRow("one message") << LogSegments{{LogColour::Green, QStringLiteral("Update!")}}
                                 << QList<Piece>{{QStringLiteral("Update!"), Green}};
    QTest::newRow("label and value")
        << LogSegments{{LogColour::Green, QStringLiteral("School Name: ")},
                       {LogColour::Yellow, QStringLiteral("Lincoln Elementary")}}
        << QList<Piece>{{QStringLiteral("School Name: "), Green}, {QStringLiteral("Lincoln Elementary"), Yellow}};
    // The expected piece equals the input, so text read as HTML would fail here: the tags would
    // vanish and &amp; would turn into a single character.
    QTest::newRow("markup shows as typed")
        << LogSegments{{LogColour::Red, QStringLiteral("<b>x</b> &amp; <font color=red>y")}}
        << QList<Piece>{{QStringLiteral("<b>x</b> &amp; <font color=red>y"), Red}};
}

void TestActivityLog::entryIsOneLineOfColouredPieces()
{
    QFETCH(LogSegments, segments);
    QFETCH(QList<Piece>, expected);
    FakeClock clock(QTime(9, 5, 33));
    ActivityLog log(clock);

    // Logged twice to show that the second entry starts on its own line with a white stamp, and
    // does not inherit the colour that ended the first.
    log.logEntry(segments);
    log.logEntry(segments);

    QString line = stamp(clock.now);
    for (const Piece &p : expected)
        line += p.text;
    QCOMPARE(log.toPlainText(), line + u'\n' + line + u'\n');
    QCOMPARE(log.document()->blockCount(), 3);   // two lines and the empty one after them

    QList<Piece> oneEntry{{stamp(clock.now), White}};
    oneEntry += expected;
    QCOMPARE(pieces(*log.document()), described(oneEntry + oneEntry));
    // Colour is the only formatting an entry may carry; a bold run would not show up in the piece
    // comparison above.
    for (QTextBlock b = log.document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Normal));
    }
    QCOMPARE(log.countedLength(), 2 * (line.size() + 2));
    // characterCount() includes the document's final paragraph separator, so one less is the last
    // cursor position: the cursor stays at the end after logging.
    QCOMPARE(log.textCursor().position(), log.document()->characterCount() - 1);
}

void TestActivityLog::timestampComesFromTheClock()
{
    FakeClock clock(QTime(21, 5, 33));
    ActivityLog log(clock);
    log.logEntry({{LogColour::Green, QStringLiteral("Update!")}});
    // Moved between two entries of the same log, so a time read once at construction would fail.
    // Hour 21 shows as 09 and hour 0 as 12.
    clock.now = QTime(0, 7, 0);
    log.logEntry({{LogColour::Green, QStringLiteral("Update!")}});

    const QLocale system = QLocale::system();
    QCOMPARE(log.toPlainText(), QStringLiteral("[09:05:33 %1] Update!\n[12:07:00 %2] Update!\n")
                                    .arg(system.pmText(), system.amText()));
}

// Each row fills the log to `before` counted characters with one entry, then
// logs `segments` and states what is left.
void TestActivityLog::sizeLimit_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<LogSegments>("segments");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QList<Piece>>("left");   // when cleared: all the log holds

    // Stamp length, 14 with "AM". Only the designator can vary it, so the rows rely on the fake
    // clock's starting time having a designator as long as the one at 9:00.
    const int ts = int(stamp(QTime(9, 0, 0)).size());
    const LogSegments update{{LogColour::Green, QStringLiteral("Update!")}};
    const LogSegments detail{{LogColour::Green, QStringLiteral("School Name: ")},
                             {LogColour::Yellow, QStringLiteral("Lincoln Elementary")}};

    // The stamp, 7 letters and 2 for the break bring the count to exactly 5000, which is still
    // allowed.
    QTest::newRow("ends at exactly the limit") << 5000 - (ts + 7 + 2) << update << false << QList<Piece>{};
    // The stamp brings the count to 5001 and is wiped with the old text. The message is inserted
    // afterwards, so it remains without a stamp.
    QTest::newRow("timestamp crosses") << 5000 - ts + 1 << update << true
                                       << QList<Piece>{{QStringLiteral("Update!"), Green}};
    // After the stamp the count is 4995. The message and its break add 9, making 5004, so the
    // clear takes the message too.
    QTest::newRow("last text crosses") << 5000 - ts - 5 << update << true << QList<Piece>{};
    // The text alone would fit; the line break inserted with it does not.
    QTest::newRow("line break crosses") << 5000 - ts - 8 << update << true << QList<Piece>{};
    // From 4995 the 13 characters of the label reach 5008 and clear the log. The value comes after
    // that and is all that is left.
    QTest::newRow("middle text crosses") << 5000 - ts - 5 << detail << true
                                         << QList<Piece>{{QStringLiteral("Lincoln Elementary"), Yellow}};
}

void TestActivityLog::sizeLimit()
{
    QFETCH(int, before);
    QFETCH(LogSegments, segments);
    QFETCH(bool, cleared);
    QFETCH(QList<Piece>, left);
    FakeClock clock;
    ActivityLog log(clock);

    const int ts = int(stamp(clock.now).size());
    // The filler leaves room for its own stamp and line break, so this one entry brings the count
    // to `before`.
    log.logEntry({{LogColour::Green, QString(before - ts - 2, u'x')}});
    QCOMPARE(log.countedLength(), before);

    log.logEntry(segments);

    if (!cleared) {
        // The only row that is not cleared ends exactly at the limit, so the count can be compared
        // with the limit itself.
        QCOMPARE(log.countedLength(), LogLength::Limit);
        QVERIFY(log.toPlainText().startsWith(stamp(clock.now) + u'x'));
        QVERIFY(log.toPlainText().endsWith(QStringLiteral("Update!\n")));
        return;
    }
    QCOMPARE(pieces(*log.document()), described(left));
    QString text;
    for (const Piece &p : left)
        text += p.text;
    QCOMPARE(log.toPlainText(), left.isEmpty() ? QString() : text + u'\n');
    QCOMPARE(log.countedLength(), left.isEmpty() ? 0 : text.size() + 2);
}

// All day long, the count the limit is tested against must stay the log's
// text with two characters per line break.
void TestActivityLog::longRunKeepsCountAndTextInStep()
{
    // 1500 steps of 7.777 seconds are about 3 hours 14 minutes, so from 23:00 the run passes
    // midnight and both designators come up.
    FakeClock clock(QTime(23, 0, 0));
    ActivityLog log(clock);
    int clears = 0;
    qsizetype previous = 0;
    for (int i = 0; i < 1500; ++i) {
        clock.advanceMs(7777);
        // Mixes CRLF, a lone CR and a lone LF inside one text. Each must become one break in the
        // document and count as two.
        if (i % 50 == 0)
            log.logEntry({{LogColour::Yellow, QStringLiteral("odd\r\nline\rends\nhere")}});
        else if (i % 3 == 0)
            log.logEntry({{LogColour::Red, QStringLiteral("No new information available at this time for School %1.").arg(i)}});
        else
            log.logEntry({{LogColour::Green, QStringLiteral("School Status: ")}, {LogColour::Yellow, QString(i % 97, u's')}});
        const QString text = log.toPlainText();
        QVERIFY(log.countedLength() <= LogLength::Limit);
        // Plain text has one newline per break, so adding the number of newlines gives two for
        // each.
        QCOMPARE(log.countedLength(), text.size() + text.count(u'\n'));
        // Entries only add to the count, so a drop means the log was cleared. Requiring more than
        // 10 drops proves that the limit was really crossed in the run.
        if (log.countedLength() < previous)
            ++clears;
        previous = log.countedLength();
    }
    QVERIFY(clears > 10);
}

void TestActivityLog::presentation()
{
    FakeClock clock;
    ActivityLog log(clock);
    QVERIFY(log.isReadOnly());
    QVERIFY(log.textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QVERIFY(log.textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(log.focusPolicy() & Qt::TabFocus);
    QCOMPARE(log.accessibleName(), QStringLiteral("Activity log"));
    // QFont::family() gives the family asked for, not the one found, so this holds where Tahoma is
    // not installed.
    QCOMPARE(log.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(log.font().pointSize(), 9);
    QCOMPARE(log.font().weight(), QFont::Normal);
    QVERIFY(!log.font().italic());
    QCOMPARE(log.palette().color(QPalette::Base), QColor(Qt::black));

    // Keys move through the text without changing it.
    log.logEntry({{LogColour::Green, QStringLiteral("Frostwick is now running")}});
    const QString before = log.toPlainText();
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    log.setFocus();
    // Ctrl+Home goes to the start and Shift+Right selects the opening bracket of the stamp. In an
    // editable text the typed letters would replace that selection, so the bracket must still be
    // selected and the text unchanged.
    QTest::keyClick(&log, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&log, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(&log, QStringLiteral("typed"));
    QCOMPARE(log.textCursor().selectedText(), QStringLiteral("["));
    QCOMPARE(log.toPlainText(), before);
}

// The log is a widget, so this needs the main function that creates a full QApplication.
QTEST_MAIN(TestActivityLog)
#include "tst_activitylog.moc"
