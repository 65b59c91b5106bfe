/*
 * Checks the character count that decides when the log is emptied, and the text of the time stamp
 * put before an entry. The measuring cases fix how one text is counted, and the limit test then
 * adds insertions to a single counter to see when it starts again from zero. The stamp cases are
 * separate and share no state with the counter.
 */
#include "LogLength.h"
#include "LogTimestamp.h"

#include <QTest>

class TestLogLength : public QObject {
    Q_OBJECT
private slots:
    void measureCountsEveryLineBreakAsTwo_data();
    void measureCountsEveryLineBreakAsTwo();
    void clearsOnlyPastTheLimit();
    void timestamp_data();
    void timestamp();
};

void TestLogLength::measureCountsEveryLineBreakAsTwo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::newRow("plain") << QStringLiteral("Update!") << 7;
    QTest::newRow("crlf") << QStringLiteral("Update!\r\n") << 9;
    QTest::newRow("lone lf") << QStringLiteral("a\nb") << 4;
    QTest::newRow("lone cr") << QStringLiteral("a\rb") << 4;
    // The first CR has no LF directly after it, so it is a break of its own, and the CRLF that
    // follows is one more: 2 + 2 = 4.
    QTest::newRow("cr then crlf") << QStringLiteral("\r\r\n") << 4;
    QTest::newRow("lf then cr is two breaks") << QStringLiteral("\n\r") << 4;
    QTest::newRow("empty") << QString() << 0;
}

void TestLogLength::measureCountsEveryLineBreakAsTwo()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    // QCOMPARE takes two values of the same type, hence the cast of the int column.
    QCOMPARE(LogLength::measure(text), qsizetype(length));
}

void TestLogLength::clearsOnlyPastTheLimit()
{
    LogLength length;
    QVERIFY(!length.addInsertion(QString(4990, u'x')));
    // Eight characters and a CRLF add 10 to 4990. Reaching exactly 5000 does not clear.
    QVERIFY(!length.addInsertion(QStringLiteral("12345678\r\n")));
    QCOMPARE(length.value(), qsizetype(5000));

    // The 5001st character passes the limit: addInsertion returns true and the count restarts at
    // 0, without counting the "y".
    QVERIFY(length.addInsertion(QStringLiteral("y")));
    QCOMPARE(length.value(), qsizetype(0));

    // One insertion larger than the whole limit empties the log by itself.
    QVERIFY(length.addInsertion(QString(5001, u'z')));
    QCOMPARE(length.value(), qsizetype(0));
}

void TestLogLength::timestamp_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("am");
    QTest::addColumn<QString>("pm");
    QTest::addColumn<QString>("expected");
    // The designators are handed in, so the expected texts do not depend on the system's locale.
    const QString am = QStringLiteral("AM"), pm = QStringLiteral("PM");
    QTest::newRow("morning") << QTime(9, 5, 33) << am << pm << QStringLiteral("[09:05:33 AM] ");
    QTest::newRow("evening") << QTime(21, 5, 33) << am << pm << QStringLiteral("[09:05:33 PM] ");
    QTest::newRow("just after midnight") << QTime(0, 7, 4) << am << pm << QStringLiteral("[12:07:04 AM] ");
    QTest::newRow("noon") << QTime(12, 0, 0) << am << pm << QStringLiteral("[12:00:00 PM] ");
    QTest::newRow("last second") << QTime(23, 59, 59) << am << pm << QStringLiteral("[11:59:59 PM] ");
    QTest::newRow("system designators") << QTime(13, 1, 2) << QStringLiteral("vorm.") << QStringLiteral("nachm.")
                                        << QStringLiteral("[01:01:02 nachm.] ");
    // A designator is plain text: one containing %1 must come out unchanged and not be filled in
    // as a placeholder.
    QTest::newRow("designator with a placeholder") << QTime(1, 2, 3) << QStringLiteral("%1") << pm
                                                   << QStringLiteral("[01:02:03 %1] ");
}

void TestLogLength::timestamp()
{
    QFETCH(QTime, time);
    QFETCH(QString, am);
    QFETCH(QString, pm);
    QFETCH(QString, expected);
    QCOMPARE(logTimestamp(time, am, pm), expected);
}

QTEST_GUILESS_MAIN(TestLogLength)
#include "tst_loglength.moc"
