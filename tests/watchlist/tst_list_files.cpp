// The list files users make by hand, met by the whole program: real widgets,
// the real "Schools.txt" and the real message boxes, on Linux and under Wine.
// A list in any of the encodings an editor saves keeps that encoding through
// Add School and Exit, and a list marked read-only keeps the edit in memory
// and says why it is not saved.

#include "FakePageSource.h"
#include "FilePermissions.h"
#include "ProgramRun.h"

#include "WatchList.h"
#include "WatchListBinding.h"

#include <QApplication>
#include <QListWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>

namespace {

const QString ListName = QStringLiteral("Schools.txt");

struct Run : ProgramRun {
    Program &make() { return ProgramRun::make(std::make_unique<FakePageSource>()); }

    // A missing list widget gives no rows, so a comparison fails instead of the test crashing.
    QStringList rows()
    {
        const auto *list = program->window().findChild<QListWidget *>(QStringLiteral("CheckingSchools"));
        QStringList texts;
        for (int i = 0; list && i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }

    void add(const QString &name)
    {
        auto *box = program->window().findChild<QLineEdit *>(QStringLiteral("txtSchool"));
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, name);
        QTest::mouseClick(program->window().findChild<QPushButton *>(QStringLiteral("AddSchool")), Qt::LeftButton);
    }
};

// Adds no byte-order mark, since QStringEncoder writes one only when asked to; rows that need a
// mark put it in front themselves.
QByteArray encoded(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encode(encoding);
    return encode(text);
}

} // namespace

class ListFilesTest : public QObject {
    Q_OBJECT
private slots:
    void encodingSurvivesAddAndExit_data();
    void encodingSurvivesAddAndExit();
    void readOnlyListKeepsTheEdit();
};

void ListFilesTest::encodingSurvivesAddAndExit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QByteArray>("afterAdd");

    const QString hollis = QStringLiteral("Hollis Brook Elementary");
    const QString ecole = QStringLiteral("\u00c9cole Saint-P\u00e8re");
    const QString typed = hollis + QStringLiteral("\r\n") + ecole + QStringLiteral("\r\n");
    const QString ile = QStringLiteral("\u00cele Verte");
    // A save ends the list with one empty line, so the expected file ends in "\r\n\r\n" although
    // `typed` ends in a single line end.
    const auto all = [&](const QString &added) { return typed + added + QStringLiteral("\r\n\r\n"); };

    // The five encodings Notepad saves in.
#ifdef Q_OS_WIN
    // ANSI: the system's code page, as Windows converts to it.
    QTest::newRow("ANSI") << encoded(QStringConverter::System, typed) << ile
                          << encoded(QStringConverter::System, all(ile));
#else
    // Not UTF-8 on a UTF-8 system: those lines keep their bytes.
    const QString oak = QStringLiteral("Oak Hill Academy");
    // In Latin-1 the É is the single byte C9, and the "c" after it cannot continue a UTF-8
    // sequence, so the line is not UTF-8. The added name is plain ASCII, with the same bytes in
    // either encoding, so the whole expected file can be encoded as Latin-1.
    QTest::newRow("ANSI") << encoded(QStringConverter::Latin1, typed) << oak
                          << encoded(QStringConverter::Latin1, all(oak));
#endif
    QTest::newRow("UTF-8 (no mark)") << encoded(QStringConverter::Utf8, typed) << ile
                                     << encoded(QStringConverter::Utf8, all(ile));
    QTest::newRow("UTF-8 with BOM") << "\xef\xbb\xbf" + encoded(QStringConverter::Utf8, typed) << ile
                                    << "\xef\xbb\xbf" + encoded(QStringConverter::Utf8, all(ile));
    QTest::newRow("UTF-16 LE (Notepad's Unicode)") << "\xff\xfe" + encoded(QStringConverter::Utf16LE, typed) << ile
                                                   << "\xff\xfe" + encoded(QStringConverter::Utf16LE, all(ile));
    QTest::newRow("UTF-16 BE") << "\xfe\xff" + encoded(QStringConverter::Utf16BE, typed) << ile
                               << "\xfe\xff" + encoded(QStringConverter::Utf16BE, all(ile));
}

void ListFilesTest::encodingSurvivesAddAndExit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, added);
    QFETCH(QByteArray, afterAdd);

    // Comes before writeBytes(): its environment changes the current directory, and the relative
    // ListName must land in that folder.
    Run run;
    QVERIFY(writeBytes(ListName, bytes));
    Program &p = run.make();
    QVERIFY(p.start());
    p.window().show();
    QCOMPARE(run.rows(), (QStringList{QStringLiteral("Hollis Brook Elementary"), QStringLiteral("\u00c9cole Saint-P\u00e8re")}));

    run.add(added);
    QCOMPARE(run.rows().last(), added);
    // Checked before the exit as well, to show that the add itself saves; the second check shows
    // that leaving does not alter the bytes, say by a doubled mark.
    QCOMPARE(readBytes(ListName), afterAdd);
    p.exitProgram();
    QCOMPARE(readBytes(ListName), afterAdd);
}

void ListFilesTest::readOnlyListKeepsTheEdit()
{
    Run run;
    const QByteArray old("Lincoln Elementary\r\n\r\n");
    QVERIFY(writeBytes(ListName, old));
    Program &p = run.make();
    QVERIFY(p.start());
    p.window().show();

    // Marked only after start(), because SchoolListFile::load() refuses a file that is already
    // read-only. Declared after `run`, it is destroyed first, while the work folder still exists.
    ReadOnlyFile readOnly(ListName);
    if (!readOnly.active())
        QSKIP("a read-only file cannot be made to bind here");
    run.add(QStringLiteral("Riverton High"));
    QCOMPARE(run.rows(), (QStringList{QStringLiteral("Lincoln Elementary"), QStringLiteral("Riverton High")}));
    QCOMPARE(readBytes(ListName), old);
    const QString log = run.logText();
    QVERIFY2(log.contains(WatchList::saveReadOnlyText()), qPrintable(log));
    QVERIFY2(!log.contains(WatchList::savedInPlaceText()) && !log.contains(WatchList::saveFailedText()), qPrintable(log));

    // The add has returned with its message box still open, so the box is inspected and clicked
    // directly, without answerNextModal().
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->text(), WatchListBinding::readOnlySaveFailureText());
    box->button(QMessageBox::Ok)->click();
    // The first box must be gone before the next answer is armed, or the poll could take it for
    // the one shown at exit.
    QTRY_VERIFY(!QApplication::activeModalWidget());

    ModalAnswer answer;
    // Armed before exitProgram(), which shows its box and has it answered before returning; `seen`
    // is checked right after the call.
    answerNextModal(answer);
    p.exitProgram();
    QVERIFY(answer.seen);
    QCOMPARE(answer.text, WatchListBinding::readOnlyExitSaveFailureText());
    QCOMPARE(readBytes(ListName), old);
}

QTEST_MAIN(ListFilesTest)
#include "tst_list_files.moc"
