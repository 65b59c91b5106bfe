/*
 * Tests how the system-information tool is found and started, and what the help text says. Most of
 * the lookup and start tests use recorded values held in memory, a launcher that only notes what
 * it is asked to start, and a message sink that counts notices. Outside Windows, further tests
 * point PATH at a temporary folder and run the platform's own lookup, one of them through to a
 * real process.
 */
#include "HelpText.h"
#include "SystemInfoStarter.h"
#include "Messages.h"
#include "ProgramLauncher.h"
#include "SystemInformation.h"
#include "SystemInformationLookup.h"
#ifndef Q_OS_WIN
#include "SystemInformationXdg.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The keys are spelt out here rather than taken from the lookup, so a changed key there makes the
// tests fail.
const QString InfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString LocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

// Machine-wide values held in memory, with every value asked for noted.
struct FakeMachineValues {
    QHash<QString, QString> values;   // "key|value name" -> text
    QStringList asked;
    std::optional<QString> read(const QString &key, const QString &valueName)
    {
        // Noted before the search, so a value that is not recorded counts as asked for too.
        asked << key + QLatin1Char('|') + valueName;
        const auto found = values.constFind(key + QLatin1Char('|') + valueName);
        return found == values.cend() ? std::nullopt : std::optional<QString>(*found);
    }
    // The returned function keeps a pointer to this object, which must therefore outlive it.
    SystemInformationLookup::ValueReader reader()
    {
        return [this](const QString &key, const QString &valueName) { return read(key, valueName); };
    }
};

// Runs the lookup on the fake values but with a real file check, so a tool in a folder is found
// only when the file is on disk.
std::optional<QString> findIn(FakeMachineValues &values)
{
    return SystemInformationLookup::find(
        values.reader(), [](const QString &path) { return QFileInfo(path).isFile(); }, QLatin1Char('/'));
}

class RecordingLauncher final : public ProgramLauncher {
public:
    bool start(const QString &program) override
    {
        // Noted even when the start is meant to fail, so a test can still check which program was
        // tried.
        started.append(program);
        return works;
    }
    QStringList started;
    bool works = true;
};

// Counts the notices that there is no tool, as the user would see them.
class CountingNotice final : public Messages {
public:
    void tell(Kind kind, const QString &title, const QString &text) override
    {
        // A notice of another kind, title or wording is not counted, so a test expecting one
        // notice fails on it.
        if (kind == Kind::Plain && title == SystemInfoStarter::noticeTitle()
            && text == SystemInfoStarter::unavailableText())
            ++shown;
    }
    void post(Kind, const QString &, const QString &) override {}
    bool ask(const QString &, const QString &) override { return false; }
    int shown = 0;
};

// PATH is only a folder of its own while this lives, so what is "installed"
// is exactly what the test put there.
class TemporaryPath {
public:
    // Both members are set up before the body runs, so the old PATH is saved before it is
    // replaced.
    TemporaryPath() : old(qgetenv("PATH")) { qputenv("PATH", dir.path().toLocal8Bit()); }
    // The body runs before the members are destroyed, so PATH is back in place before its folder
    // is removed.
    ~TemporaryPath() { qputenv("PATH", old); }
    // Puts a script into the folder and returns its full path, or an empty string when the file
    // cannot be opened. It is made executable because a search of PATH passes over files that
    // cannot be run.
    QString add(const QString &name, const QByteArray &script = "#!/bin/sh\nexit 0\n")
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(script);
        // Closed before anyone runs it: Linux refuses to execute a file that is still open for
        // writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString path() const { return dir.path(); }

private:
    QTemporaryDir dir;
    QByteArray old;
};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table of rows for the
// slot it is named after.
class AboutLogicTest : public QObject {
    Q_OBJECT
private slots:
    void readsValueByType_data();
    void readsValueByType();
    void lookupAsksForTheRecordedValuesInOrder();

    void startSysInfo_data();
    void startSysInfo();

    void linuxToolIsTheFirstProgramOnPath();
    void linuxNoToolWhenNothingInstalled();
    void startsTheInstalledToolForReal();
    void launcherReportsAProgramThatWillNotStart();

    void helpTextReadsExactly();
};

// Each row is a raw value, the size reported for it and the text expected. A reported size of -1
// stands for the real number of bytes.
void AboutLogicTest::readsValueByType_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("reportedSize");
    QTest::addColumn<QString>("expected");

    // Takes int because listing 0xff as a char would be a narrowing error where char is signed.
    const auto bytes = [](std::initializer_list<int> list) {
        QByteArray result;
        for (int b : list)
            result.append(char(b));
        return result;
    };
    // The NUL is added by hand, since a QByteArray built from a literal stops before the
    // terminator.
    QTest::newRow("string with its NUL") << 1u << QByteArray("C:\\Tools\\msinfo32.exe") + '\0' << qint64(-1)
                                          << QStringLiteral("C:\\Tools\\msinfo32.exe");
    QTest::newRow("string without NUL") << 1u << QByteArray("abc") << qint64(-1) << QStringLiteral("abc");
#ifdef Q_OS_WIN
    // Windows's own ANSI conversion ends the text at the NUL that is left.
    QTest::newRow("only one NUL dropped") << 1u << QByteArray("ab\0\0", 4) << qint64(-1) << QStringLiteral("ab");
#else
    // Of four bytes one NUL is dropped, leaving three characters. The explicit length keeps the
    // remaining NUL in the expected text.
    QTest::newRow("only one NUL dropped") << 1u << QByteArray("ab\0\0", 4) << qint64(-1)
                                          << QString::fromLatin1("ab\0", 3);
#endif
    // QString compares null and empty as equal, so this row does not tell the two apart.
    QTest::newRow("empty string") << 1u << QByteArray("\0", 1) << qint64(-1) << QString();
    // Six bytes are there but the size says 3, so the text ends after "abc".
    QTest::newRow("cut to returned size") << 1u << QByteArray("abcdef") << qint64(3) << QStringLiteral("abc");
    // The size claims 5000 bytes where 1024 exist; the text must stop at the bytes that are really
    // there.
    QTest::newRow("size beyond the buffer") << 1u << QByteArray(1024, 'x') << qint64(5000)
                                            << QString(1024, QLatin1Char('x'));
    // The lowest byte comes first: 0x39 + 0x30 * 256 = 57 + 12288 = 12345.
    QTest::newRow("dword positive") << 4u << bytes({0x39, 0x30, 0x00, 0x00}) << qint64(-1) << QStringLiteral("12345");
    // All four bytes count: read from the last to the first they make 0x12345678, which is
    // 305419896.
    QTest::newRow("dword high bytes") << 4u << bytes({0x78, 0x56, 0x34, 0x12}) << qint64(-1)
                                      << QStringLiteral("305419896");
    QTest::newRow("dword zero") << 4u << bytes({0, 0, 0, 0}) << qint64(-1) << QStringLiteral("0");
    // The number is signed: with all bits set it reads as -1, not as 4294967295.
    QTest::newRow("dword minus one") << 4u << bytes({0xff, 0xff, 0xff, 0xff}) << qint64(-1) << QStringLiteral("-1");
    QTest::newRow("dword most negative") << 4u << bytes({0, 0, 0, 0x80}) << qint64(-1)
                                         << QStringLiteral("-2147483648");
    // Read, but not as text: a tool path that is empty, which will not start.
    QTest::newRow("expandable string gives no text") << 2u << QByteArray("%SystemRoot%\0", 13) << qint64(-1) << QString();
    QTest::newRow("binary gives no text") << 3u << bytes({1, 2, 3}) << qint64(-1) << QString();
}

void AboutLogicTest::readsValueByType()
{
    QFETCH(quint32, type);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, reportedSize);
    QFETCH(QString, expected);

    const quint32 size = reportedSize < 0 ? quint32(bytes.size()) : quint32(reportedSize);
    QCOMPARE(SystemInformationLookup::valueText(type, bytes, size), expected);
}

void AboutLogicTest::lookupAsksForTheRecordedValuesInOrder()
{
    FakeMachineValues values;
    // With nothing recorded the lookup cannot stop early, so the list of questions shows its full
    // order.
    QCOMPARE(findIn(values), std::nullopt);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(values.asked, (QStringList{InfoKey + QStringLiteral("|PATH"), LocationKey + QStringLiteral("|MSINFO")}));
}

void AboutLogicTest::startSysInfo_data()
{
    QTest::addColumn<bool>("pathKey");       // the tool's own path is recorded
    QTest::addColumn<bool>("folderKey");     // the shared tools' folder is recorded
    QTest::addColumn<bool>("fileInFolder");  // MSINFO32.EXE lies in that folder
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<QString>("started");    // "<folder>" stands for the folder's tool
    QTest::addColumn<bool>("notice");
    QTest::addColumn<bool>("folderConsulted");

    const QString tool = QStringLiteral("/opt/tools/sysinfo");
    const QString inFolder = QStringLiteral("<folder>");
    // Both places are recorded, yet the folder is not even asked for once the tool's own path is
    // known.
    QTest::newRow("path key starts without consulting the folder")
        << true << true << true << true << tool << false << false;
    QTest::newRow("folder with the tool") << false << true << true << true << inFolder << false << true;
    // A recorded folder is not enough: without the file in it nothing is started and the user gets
    // the notice.
    QTest::newRow("folder without the tool") << false << true << false << true << QString() << true << true;
    QTest::newRow("neither key") << false << false << false << true << QString() << true << true;
    // A failed start leads straight to the notice; the folder is not tried as a second choice.
    QTest::newRow("tool from path key will not start") << true << false << false << false << tool << true << false;
    QTest::newRow("tool in folder will not start") << false << true << true << false << inFolder << true << true;
}

void AboutLogicTest::startSysInfo()
{
    QFETCH(bool, pathKey);
    QFETCH(bool, folderKey);
    QFETCH(bool, fileInFolder);
    QFETCH(bool, startWorks);
    QFETCH(QString, started);
    QFETCH(bool, notice);
    QFETCH(bool, folderConsulted);

    QTemporaryDir folder;
    if (fileInFolder) {
        // Opening for writing already creates the file. It stays empty, as the lookup here only
        // checks that it exists.
        QFile file(folder.filePath(QStringLiteral("MSINFO32.EXE")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FakeMachineValues values;
    if (pathKey)
        values.values.insert(InfoKey + QStringLiteral("|PATH"), QStringLiteral("/opt/tools/sysinfo"));
    if (folderKey)
        values.values.insert(LocationKey + QStringLiteral("|MSINFO"), folder.path());
    RecordingLauncher launcher;
    launcher.works = startWorks;
    CountingNotice message;

    SystemInfoStarter([&] { return findIn(values); }, launcher, message).startSysInfo();

    // The temporary folder's name is not known when the rows are written, so the placeholder is
    // filled in here.
    started.replace(QStringLiteral("<folder>"), folder.path() + QStringLiteral("/MSINFO32.EXE"));
    // An empty string in the row means that no start was attempted at all, which differs from a
    // start that failed.
    QCOMPARE(launcher.started, started.isEmpty() ? QStringList() : QStringList{started});
    QCOMPARE(message.shown, notice ? 1 : 0);
    QCOMPARE(values.asked.contains(LocationKey + QStringLiteral("|MSINFO")), folderConsulted);
}

void AboutLogicTest::linuxToolIsTheFirstProgramOnPath()
{
#ifdef Q_OS_WIN
    QSKIP("the tool is looked up on PATH only on Linux; tst_windows_platform covers the registry lookup");
#else
    TemporaryPath path;
    path.add(QStringLiteral("tool-b"));
    const QString toolA = path.add(QStringLiteral("tool-a"));
    path.add(QStringLiteral("not-a-candidate"));

    // The order of the names decides, not the order of installing: tool-missing is skipped, and
    // tool-a wins although tool-b was put there first.
    QCOMPARE(SystemInformationXdg::firstInstalled(
                 {QStringLiteral("tool-missing"), QStringLiteral("tool-a"), QStringLiteral("tool-b")}),
             toolA);

    // The platform's own lookup uses the built-in list of programs.
    const QString installed = path.add(QStringLiteral("gnome-system-monitor"));
    QCOMPARE(systemInformationTool(), installed);
#endif
}

void AboutLogicTest::linuxNoToolWhenNothingInstalled()
{
#ifdef Q_OS_WIN
    QSKIP("the tool is looked up on PATH only on Linux; tst_windows_platform covers the registry lookup");
#else
    TemporaryPath path;
    // Something is on PATH, so the empty result shows that the lookup does not settle for just any
    // program.
    path.add(QStringLiteral("something-else"));
    QCOMPARE(systemInformationTool(), std::nullopt);

    RecordingLauncher launcher;
    CountingNotice message;
    // The launcher would accept a start, so the notice can only come from the lookup finding
    // nothing.
    SystemInfoStarter(systemInformationTool, launcher, message).startSysInfo();
    QVERIFY(launcher.started.isEmpty());
    QCOMPARE(message.shown, 1);
#endif
}

void AboutLogicTest::startsTheInstalledToolForReal()
{
#ifdef Q_OS_WIN
    QSKIP("the tool is looked up on PATH only on Linux; tst_windows_platform covers the registry lookup");
#else
    TemporaryPath path;
    // The tool leaves a mark and ends at once.
    const QString mark = path.path() + QStringLiteral("/started");
    // PATH holds only the temporary folder now, so the script names its shell by full path and
    // uses echo, which the shell has built in. The quotes keep a folder name with spaces in one
    // piece.
    path.add(QStringLiteral("hardinfo"), "#!/bin/sh\necho started > '" + mark.toLocal8Bit() + "'\n");
    DetachedProgramLauncher launcher;
    CountingNotice message;
    SystemInfoStarter(systemInformationTool, launcher, message).startSysInfo();
    QCOMPARE(message.shown, 0);
    // The tool runs detached and may not have written its mark when startSysInfo() returns, so the
    // test waits up to ten seconds. The temporary folder has to last until then.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 10000);
#endif
}

void AboutLogicTest::launcherReportsAProgramThatWillNotStart()
{
    QTemporaryDir dir;
    DetachedProgramLauncher launcher;
    // The folder is new and empty, so the name in it cannot exist.
    QVERIFY(!launcher.start(dir.filePath(QStringLiteral("no-such-tool"))));
    QVERIFY(!launcher.start(QString()));
    // Named by path and never handed to a shell: shell syntax is just part of a name.
    QVERIFY(!launcher.start(QStringLiteral("true; touch ") + dir.filePath(QStringLiteral("shell-ran"))));
    // Had a shell run the text, its touch command would have made this file.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("shell-ran"))));
}

void AboutLogicTest::helpTextReadsExactly()
{
    // Compared whole, CR LF line ends included, so any change of wording in the help text has to
    // be made here too. The address handed to text() must turn up in step 1.
    const QString expected = QStringLiteral(
        "Use of the program:\r\n"
        "1. Please go to http://127.0.0.1:8080/closings/index.html and find your school\r\n"
        "2. If your school is not canceled, please enter the name of your school that usually appears on TV.\r\n"
        "3. Note: This has to be EXACTLY as it appears, including the case. This means Pentucket Regional is "
        "different from PeNTuCKeT ReGioNaL\r\n"
        "\r\n"
        "Please Note, music will play once there is an update of some sort, so please do not be alarmed by this. "
        "The music will only play for 60 seconds than shut itself off");
    QCOMPARE(HelpText::text(QStringLiteral("http://127.0.0.1:8080/closings/index.html")), expected);
    QCOMPARE(HelpText::caption(), QStringLiteral("How to use the Frostwick"));
}

// The guiless main creates a QCoreApplication, so these tests need no display. The moc file is
// included below because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(AboutLogicTest)
#include "tst_about_logic.moc"
