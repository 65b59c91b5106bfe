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
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<int>("encoding");   // QStringConverter::Encoding of the text after the mark

    QTest::newRow("no mark") << QByteArray() << int(QStringConverter::System);
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xef\xbb\xbf") << int(QStringConverter::Utf8);
    QTest::newRow("UTF-16 LE (Notepad's Unicode)") << QByteArray("\xff\xfe") << int(QStringConverter::Utf16LE);
    QTest::newRow("UTF-16 BE") << QByteArray("\xfe\xff") << int(QStringConverter::Utf16BE);
}

void ListFilesTest::encodingSurvivesAddAndExit()
{
    QFETCH(QByteArray, mark);
    QFETCH(int, encoding);
    const auto text = [&](const QString &lines) { return mark + encoded(QStringConverter::Encoding(encoding), lines); };
    // ASCII only in a list without a mark: the system encoding differs
    // between the platforms, and tst_schoollist covers it.
    const QString added = mark.isEmpty() ? QStringLiteral("Oak Hill Academy") : QStringLiteral("\u00cele Verte");

    Run run;
    QVERIFY(writeBytes(ListName, text(QStringLiteral("Hollis Brook Elementary\r\nRiverton High\r\n"))));
    Program &p = run.make();
    QVERIFY(p.start());
    p.window().show();
    QCOMPARE(run.rows(), (QStringList{QStringLiteral("Hollis Brook Elementary"), QStringLiteral("Riverton High")}));

    run.add(added);
    QCOMPARE(run.rows().last(), added);
    const QByteArray afterAdd = text(QStringLiteral("Hollis Brook Elementary\r\nRiverton High\r\n") + added
                                     + QStringLiteral("\r\n\r\n"));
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

    ReadOnlyFile readOnly(ListName);
    if (!readOnly.active())
        QSKIP("a read-only file cannot be made to bind here");
    run.add(QStringLiteral("Riverton High"));
    QCOMPARE(run.rows(), (QStringList{QStringLiteral("Lincoln Elementary"), QStringLiteral("Riverton High")}));
    QCOMPARE(readBytes(ListName), old);
    const QString log = run.logText();
    QVERIFY2(log.contains(WatchList::saveReadOnlyText()), qPrintable(log));
    QVERIFY2(!log.contains(WatchList::savedInPlaceText()) && !log.contains(WatchList::saveFailedText()), qPrintable(log));

    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->text(), WatchListBinding::readOnlySaveFailureText());
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(!QApplication::activeModalWidget());

    ModalAnswer answer;
    answerNextModal(answer);
    p.exitProgram();
    QVERIFY(answer.seen);
    QCOMPARE(answer.text, WatchListBinding::readOnlyExitSaveFailureText());
    QCOMPARE(readBytes(ListName), old);
}

QTEST_MAIN(ListFilesTest)
#include "tst_list_files.moc"
