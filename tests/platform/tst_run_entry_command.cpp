/*
 * Turns a program path and folder into the log-on command line and back, then feeds whole argument
 * lists to the two lookups that can name a folder. Qt runs each test once per row of the table
 * that its _data partner fills. The lookups return optionals but the tables hold plain strings, so
 * an empty folder column stands for no answer. That is why the tests compare both the value and
 * has_value().
 */
#include "RunEntryCommand.h"
#include "StartFolder.h"

#include <QTest>

// The Windows log-on entry's command line: what is written, and the one
// argument list the program acts on; and the Start menu's.
class RunEntryCommandTest : public QObject {
    Q_OBJECT
private slots:
    void commandQuotesBothPaths_data();
    void commandQuotesBothPaths();
    void onlyTheEntrysOwnArgumentsNameAFolder_data();
    void onlyTheEntrysOwnArgumentsNameAFolder();
    void startFolderByTheCommandLine_data();
    void startFolderByTheCommandLine();
};

void RunEntryCommandTest::commandQuotesBothPaths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("command");
    const QString exe = QStringLiteral("\"C:\\Program Files\\Frostwick\\Frostwick.exe\"");
    QTest::newRow("folder with spaces") << QStringLiteral("C:\\Users\\me\\My Documents")
                                        << exe + QStringLiteral(" --schools-folder \"C:\\Users\\me\\My Documents\"");
    // CommandLineToArgvW reads \" as a quote: a trailing backslash is doubled.
    QTest::newRow("drive root") << QStringLiteral("D:\\") << exe + QStringLiteral(" --schools-folder \"D:\\\\\"");
    // Without a folder the option itself is left out too: the command ends at the program's
    // closing quote.
    QTest::newRow("no folder") << QString() << exe;
    // The folder is one character, written as two backslashes between quotes. With just one, the
    // closing quote would be read as text and the folder would come back as a quote mark.
    QTest::newRow("folder of a single backslash") << QStringLiteral("\\") << exe + QStringLiteral(" --schools-folder \"\\\\\"");
}

void RunEntryCommandTest::commandQuotesBothPaths()
{
    QFETCH(QString, folder);
    QFETCH(QString, command);
    const QString program = QStringLiteral("C:\\Program Files\\Frostwick\\Frostwick.exe");
    QCOMPARE(RunEntryCommand::command(program, folder), command);
    // The path has a space in it, so reading it back has to go by the quotes: cutting at the first
    // space would give C:\Program.
    QCOMPARE(RunEntryCommand::program(command), program);
    // Read back, as a later start does to keep the entry's folder.
    QCOMPARE(RunEntryCommand::folder(command).value_or(QString()), folder);
    // value_or() makes a missing folder and an empty one look alike; this line requires the
    // missing one to be nullopt.
    QCOMPARE(RunEntryCommand::folder(command).has_value(), !folder.isEmpty());
}

void RunEntryCommandTest::onlyTheEntrysOwnArgumentsNameAFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    const QString exe = QStringLiteral("Frostwick.exe");
    QTest::newRow("the entry's") << QStringList{exe, "--schools-folder", "C:\\Users\\me"} << QStringLiteral("C:\\Users\\me");
    QTest::newRow("none") << QStringList{exe} << QString();
    QTest::newRow("option without folder") << QStringList{exe, "--schools-folder"} << QString();
    QTest::newRow("empty folder") << QStringList{exe, "--schools-folder", ""} << QString();
    QTest::newRow("another option") << QStringList{exe, "--folder", "C:\\x"} << QString();
    // One argument too many voids the whole list; C:\x is not taken from it.
    QTest::newRow("more arguments") << QStringList{exe, "--schools-folder", "C:\\x", "C:\\y"} << QString();
    QTest::newRow("folder first") << QStringList{exe, "C:\\x", "--schools-folder"} << QString();
}

void RunEntryCommandTest::onlyTheEntrysOwnArgumentsNameAFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    const auto found = RunEntryCommand::folder(arguments);
    QCOMPARE(found.value_or(QString()), folder);
    QCOMPARE(found.has_value(), !folder.isEmpty());
}

void RunEntryCommandTest::startFolderByTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("documents");   // what the system answers; empty: it has none
    QTest::addColumn<QString>("folder");      // empty: stay where started
    // Whether the lookup called back for the Documents folder, whatever came of it.
    QTest::addColumn<bool>("asked");
    const QString exe = QStringLiteral("Frostwick.exe");
    const QString docs = QStringLiteral("\\\\server\\home\\me\\Documents");
    QTest::newRow("the Start menu's") << QStringList{exe, "--documents"} << docs << docs << true;
    QTest::newRow("the Start menu's, no Documents") << QStringList{exe, "--documents"} << QString() << QString() << true;
    // Documents could be had here, but the folder is already named, so the system is not asked.
    QTest::newRow("the log-on entry's") << QStringList{exe, "--schools-folder", "C:\\x"} << docs << QStringLiteral("C:\\x")
                                        << false;
    QTest::newRow("the zip's: none") << QStringList{exe} << docs << QString() << false;
    QTest::newRow("more after it") << QStringList{exe, "--documents", "C:\\x"} << docs << QString() << false;
    // Each option is valid alone; together they match neither form, so no folder results and
    // nothing is asked.
    QTest::newRow("both") << QStringList{exe, "--documents", "--schools-folder", "C:\\x"} << docs << QString() << false;
}

void RunEntryCommandTest::startFolderByTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, documents);
    QFETCH(QString, folder);
    QFETCH(bool, asked);
    bool wasAsked = false;
    // Stands in for the system's answer and notes that it was called.
    const auto found = StartFolder::forArguments(arguments, [&]() -> std::optional<QString> {
        wasAsked = true;
        if (documents.isEmpty())
            return std::nullopt;
        return documents;
    });
    QCOMPARE(found.value_or(QString()), folder);
    QCOMPARE(found.has_value(), !folder.isEmpty());
    // Catches a needless question that the result hides: in the log-on row the folder is C:\x
    // either way.
    QCOMPARE(wasAsked, asked);
}

QTEST_GUILESS_MAIN(RunEntryCommandTest)
#include "tst_run_entry_command.moc"
