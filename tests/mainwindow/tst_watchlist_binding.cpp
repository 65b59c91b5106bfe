/*
 * Drives real Qt widgets tied to a watch list and checks what a user would see: rows, entry box,
 * log lines, message boxes and the bytes on disk. The two list tests build a Window over a store,
 * call bind() and then act through clicks and keys, so the store decides whether saves succeed. A
 * recording log collects what the list reports. The last test needs no window and shows a message
 * box directly.
 */
#include "SchoolListFile.h"
#include "WatchList.h"
#include "WatchListBinding.h"
#include "MessageBoxes.h"
#include "StatusTables.h"

#include "ModalAnswer.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

class RecordingLog final : public LogSink {
public:
    // Joins an entry's segments into one string, so the size of lines is the number of entries
    // logged.
    void logEntry(const LogSegments &segments) override
    {
        QString line;
        for (const LogSegment &s : segments)
            line += s.text;
        lines.append(line);
    }
    QStringList lines;
};

class FailingStore final : public SchoolListStore {
public:
    // An empty list rather than nullopt: loading counts as a success with no schools, and only
    // saving fails.
    std::optional<QStringList> load() override { return QStringList{}; }
    bool save(const QStringList &) override { return false; }
};

// The main window's corner of the list, as the user meets it.
struct Window {
    explicit Window(SchoolListStore &store) : list(store, tables, log)
    {
        auto *layout = new QVBoxLayout(&top);
        for (QWidget *w : std::initializer_list<QWidget *>{&schools, &school, &add, &remove})
            layout->addWidget(w);
    }
    // Kept apart from the constructor so that a test can load the list first; the rows of a loaded
    // list are then expected right after this call.
    void bind()
    {
        binding = std::make_unique<WatchListBinding>(list, schools, school, add, remove, boxes);
        top.show();
    }
    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < schools.count(); ++i)
            texts.append(schools.item(i)->text());
        return texts;
    }
    // Item views take mouse events on their viewport, and visualItemRect() gives viewport
    // coordinates. The row must exist, since item() returns null otherwise.
    void clickRow(int row)
    {
        QTest::mouseClick(schools.viewport(), Qt::LeftButton, {}, schools.visualItemRect(schools.item(row)).center());
    }

    // Declaration order matters. The tables and log are built before the list that takes them, top
    // outlives its child widgets so it never deletes these members itself, and the binding,
    // declared last, is destroyed first.
    StatusTables tables;
    RecordingLog log;
    WatchList list;
    QWidget top;
    QListWidget schools{&top};
    QLineEdit school{&top};
    QPushButton add{QStringLiteral("Add School"), &top};
    QPushButton remove{QStringLiteral("Remove School"), &top};
    MessageBoxes boxes;
    std::unique_ptr<WatchListBinding> binding;
};

QByteArray readBytes()
{
    QFile file(QStringLiteral("Schools.txt"));
    // The marker keeps a file that can't be opened distinct from an empty one when the bytes are
    // compared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

const QString NoInfo = QStringLiteral("No information available at this time for %1.");

} // namespace

class TestWatchListBinding : public QObject {
    Q_OBJECT
private slots:
    void userEditsTheListThroughTheWidgets();
    void aFailedSaveIsShownOnce();
    void loadErrorMessage();
};

void TestWatchListBinding::userEditsTheListThroughTheWidgets()
{
    IsolatedEnvironment env;
    {
        // The inner block closes the file, which flushes the bytes to disk before the list is
        // loaded.
        QFile file(QStringLiteral("Schools.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Lincoln Elementary\r\n\r\n");
    }
    SchoolListFile file;
    Window w(file);
    QVERIFY(w.list.loadSchoolList());
    w.bind();
    QVERIFY(QTest::qWaitForWindowExposed(&w.top));
    QCOMPARE(w.rows(), QStringList{"Lincoln Elementary"});
    QCOMPARE(w.school.text(), WatchList::hintText());

    QTest::mouseClick(&w.school, Qt::LeftButton);
    QCOMPARE(w.school.text(), QString());
    QTest::keyClicks(&w.school, QStringLiteral("Riverton High"));
    w.add.click();
    QCOMPARE(w.rows(), (QStringList{"Lincoln Elementary", "Riverton High"}));
    QCOMPARE(w.school.text(), QString());
    // Adding saves at once, with no separate save step: one name per CRLF line, then a blank line.
    QCOMPARE(readBytes(), QByteArray("Lincoln Elementary\r\nRiverton High\r\n\r\n"));

    // A click on a new row, a click on the selected row, a key press: each
    // shows the entry's details once.
    QVERIFY(w.log.lines.isEmpty());   // showing the window selects nothing
    QCOMPARE(w.list.selectedIndex(), -1);
    w.clickRow(1);
    QCOMPARE(w.schools.currentRow(), 1);
    QCOMPARE(w.list.selectedIndex(), 1);
    QCOMPARE(w.log.lines, QStringList{NoInfo.arg("Riverton High")});
    // The current row stays 1 here, so a change of selection alone could not produce this second
    // entry.
    w.clickRow(1);
    QCOMPARE(w.log.lines.size(), 2);
    w.schools.setFocus();
    QTest::keyClick(&w.schools, Qt::Key_Up);
    QCOMPARE(w.list.selectedIndex(), 0);
    QCOMPARE(w.log.lines, (QStringList{NoInfo.arg("Riverton High"), NoInfo.arg("Riverton High"),
                                       NoInfo.arg("Lincoln Elementary")}));

    w.remove.click();
    QCOMPARE(w.rows(), QStringList{"Riverton High"});
    QCOMPARE(w.list.selectedIndex(), -1);
    QVERIFY(w.schools.selectedItems().isEmpty());
    QCOMPARE(readBytes(), QByteArray("Riverton High\r\n\r\n"));
    // Removing a school logs nothing, so the count stays at the three entries from the clicks and
    // the key.
    QCOMPARE(w.log.lines.size(), 3);

    // A name already listed stays in the box.
    QTest::keyClicks(&w.school, QStringLiteral("Riverton High"));
    w.add.click();
    QCOMPARE(w.rows(), QStringList{"Riverton High"});
    QCOMPARE(w.school.text(), QStringLiteral("Riverton High"));
    QCOMPARE(w.log.lines.last(), QStringLiteral("School Already Added!"));
}

void TestWatchListBinding::aFailedSaveIsShownOnce()
{
    FailingStore store;
    Window w(store);
    w.bind();
    QTest::mouseClick(&w.school, Qt::LeftButton);
    QTest::keyClicks(&w.school, QStringLiteral("Oak Hill"));
    w.add.click();

    // The box is still open after click() has returned, so this first warning does not block the
    // caller.
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), WatchListBinding::saveFailureTitle());
    QCOMPARE(box->text(), WatchListBinding::saveFailureText());
    QCOMPARE(box->icon(), QMessageBox::Warning);
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The failed save does not undo the add: the school stays listed.
    QCOMPARE(w.rows(), QStringList{"Oak Hill"});

    w.remove.click();
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(w.rows().isEmpty());
    // One entry for the add and one for the remove: the second failure is logged without another
    // box.
    QCOMPARE(w.log.lines, QStringList(2, WatchList::saveFailedText()));

    // At Exit the failure is told again, in a box that waits for the user.
    ModalAnswer answer;
    // Must be armed before the call below, which returns only once its box has been answered.
    answerNextModal(answer);
    QVERIFY(!w.binding->saveBeforeExit());
    QVERIFY(answer.seen);
    QCOMPARE(answer.text, WatchListBinding::exitSaveFailureText());
    QCOMPARE(answer.icon, int(QMessageBox::Critical));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestWatchListBinding::loadErrorMessage()
{
    ModalAnswer answer;
    // Armed first because answer.seen is checked as soon as tell() returns.
    answerNextModal(answer);
    MessageBoxes boxes;
    boxes.tell(Messages::Kind::Error, WatchList::loadErrorTitle(), WatchList::loadErrorText());
    QVERIFY(answer.seen);
    QCOMPARE(answer.title, QStringLiteral("Error"));
    QCOMPARE(answer.text, QStringLiteral("Error loading school list."));
    QCOMPARE(answer.icon, int(QMessageBox::Critical));
}

QTEST_MAIN(TestWatchListBinding)
#include "tst_watchlist_binding.moc"
