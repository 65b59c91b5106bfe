// The Windows implementations against the registry and the shell they meet:
// Wine's, when the Windows build is tested on Linux. Every registry read-back
// goes through reg.exe, not through the code under test.
#include "LoopbackHttpServer.h"
#include "TestEnvironment.h"

#include "SystemInfoStarter.h"
#include "SchoolListFile.h"
#include "Autostart.h"
#include "Messages.h"
#include "ProgramLauncher.h"
#include "RunEntryCommand.h"
#include "SettingsStore.h"
#include "SystemInformation.h"
#include "SettingsLoader.h"
#include "StartupOption.h"

#include "../settings/SettingsFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

using namespace std::chrono_literals;

namespace {

// Spelled as reg.exe takes them. The first two keys belong to the current user; the two under HKLM
// are machine-wide, so writing them needs the rights for that.
const QString ProgramKey = QStringLiteral("HKCU\\Software\\The Brindlecove\\Frostwick");
const QString RunKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString MsinfoKey = QStringLiteral("HKLM\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString LocationKey = QStringLiteral("HKLM\\SOFTWARE\\Microsoft\\Shared Tools Location");

// reg.exe with these arguments: its output when it succeeded.
std::optional<QString> reg(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("reg.exe"), arguments);
    // A value that is not there also ends reg.exe with a nonzero code, so callers cannot tell it
    // from a failed run; the logged line can.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qInfo("reg %s: %s (exit %d) %s", qPrintable(arguments.join(u' ')), qPrintable(p.errorString()), p.exitCode(),
              p.readAllStandardError().constData());
        return std::nullopt;
    }
    // reg.exe writes to a pipe in the OEM code page.
    const QByteArray out = p.readAllStandardOutput();
    // One wide character per byte is enough room, as a multibyte character never becomes more
    // UTF-16 units than it has bytes. For empty output the call returns 0 and the result is an
    // empty string.
    std::wstring wide(size_t(out.size()), L'\0');
    const int n = MultiByteToWideChar(CP_OEMCP, 0, out.constData(), int(out.size()), wide.data(), int(wide.size()));
    return QString::fromWCharArray(wide.data(), n);
}

// One value as reg.exe shows it: "<type> <data>", or nothing when it is not there.
std::optional<QString> queried(const QString &key, const QString &value)
{
    const auto out = reg({QStringLiteral("query"), key, QStringLiteral("/v"), value});
    if (!out)
        return std::nullopt;
    for (const QString &line : out->split(QLatin1Char('\n'))) {
        // Takes off the indentation and the carriage return, and with them any spaces at the end
        // of the data, so a test cannot check for those.
        const QString l = line.trimmed();
        // The blank after the name keeps a longer name with the same beginning from matching. The
        // comparison is case-sensitive, so the name must be written as it was stored.
        if (l.startsWith(value + QLatin1Char(' ')) || l.startsWith(value + QLatin1Char('\t'))) {
            QString rest = l.mid(value.size()).trimmed();
            // The first blank ends the type. From "REG_SZ    1" the gap is at 6, and the result is
            // "REG_SZ 1" with a single space, whatever reg.exe puts between its columns.
            const qsizetype gap = rest.indexOf(QRegularExpression(QStringLiteral("\\s")));
            // Empty data leaves the type alone after trimming. The space is added back so that
            // "REG_SZ " followed by an empty expected text still compares equal.
            if (gap < 0)
                return rest + QLatin1Char(' ');
            return rest.left(gap) + QLatin1Char(' ') + rest.mid(gap).trimmed();
        }
    }
    return std::nullopt;
}

// /f overwrites an existing value without asking; otherwise reg.exe would put a question that
// nobody here answers.
bool regAdd(const QString &key, const QString &value, const QString &data)
{
    return reg({QStringLiteral("add"), key, QStringLiteral("/v"), value, QStringLiteral("/t"), QStringLiteral("REG_SZ"),
                QStringLiteral("/d"), data, QStringLiteral("/f")})
        .has_value();
}

// The result is dropped on purpose: deleting a key that does not exist fails, and the key is gone
// either way.
void regDeleteKey(const QString &key) { reg({QStringLiteral("delete"), key, QStringLiteral("/f")}); }

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// Native arguments go onto the command line as they stand, without QProcess's own quoting, so a
// test can pass on text from the registry unchanged. The program's output is forwarded into the
// test's. This returns before the start is known to have worked; callers follow it with
// waitForStarted.
void startProgram(QProcess &program, const QString &exe, const QString &pageAddress, const QString &folder,
                  const QString &nativeArguments = QString())
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("FROSTWICK_CLOSINGS_URL"), pageAddress);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(e);
    program.setProgram(exe);
    program.setNativeArguments(nativeArguments);
    program.setWorkingDirectory(folder);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start();
}

// Counts what is told or posted, so a test can require silence. Questions are answered yes and are
// not counted.
class CountingNotice final : public Messages {
public:
    void tell(Kind, const QString &, const QString &) override { ++shown; }
    void post(Kind, const QString &, const QString &) override { ++shown; }
    bool ask(const QString &, const QString &) override { return true; }
    int shown = 0;
};

// The machine-wide System Information records exist only while this lives.
struct MachineRecords {
    // Clearing at the start as well removes what an interrupted run left behind, so a test begins
    // with no records. The whole keys go, with every value under them.
    MachineRecords() { clear(); }
    ~MachineRecords() { clear(); }
    static void clear()
    {
        regDeleteKey(MsinfoKey);
        regDeleteKey(LocationKey);
    }
};

} // namespace

class WindowsPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void settingsAreStringValuesOfTheProgramKey();
    void missingAndUnreadableSettingsGoBackToTheDefaults();
    void runValueIsTheQuotedProgramAndItsFolder();
    void runOnStartupWritesAndRemovesTheRunValue();
    void programStartedFromTheRunValueReadsItsList();
    void startByHandElsewhereKeepsTheRunValuesFolder();
    void systemInformationToolIsFoundInTheMachineRecords();
    void systemInformationToolStartsByPath();
    void schoolListIsAnsiWithCrLf();
    void saveOutwaitsAHolderOfTheList_data();
    void saveOutwaitsAHolderOfTheList();
    void newListCannotBeHeldAgainstItsRename();
};

void WindowsPlatformTest::settingsAreStringValuesOfTheProgramKey()
{
    IsolatedEnvironment env;
    auto store = makeSettingsStore();
    const QStringList names{"Startup", "CheckDelay", "PlaySong", "ShowPopup", "SongLength", "SongTitle"};
    // The é makes the text depend on correct conversion on both ways. It has to exist in the OEM
    // code page too, or reg.exe could not show it.
    for (const QString &name : names)
        QVERIFY(store->write(name, name + QStringLiteral(" text é")));
    for (const QString &name : names) {
        // Type and text are compared together, so a number stored as a REG_DWORD would fail here
        // even if read() gave back the right text.
        QCOMPARE(queried(ProgramKey, name), QStringLiteral("REG_SZ ") + name + QStringLiteral(" text é"));
        QCOMPARE(store->read(name), name + QStringLiteral(" text é"));
    }

    // What another program stored is read as it stands.
    QVERIFY(regAdd(ProgramKey, QStringLiteral("SongTitle"), QStringLiteral("bell.wav")));
    QCOMPARE(store->read(QStringLiteral("SongTitle")), QStringLiteral("bell.wav"));

    QVERIFY(store->remove(QStringLiteral("SongTitle")));
    QCOMPARE(queried(ProgramKey, QStringLiteral("SongTitle")), std::nullopt);
    QCOMPARE(store->read(QStringLiteral("SongTitle")), std::nullopt);
    QVERIFY(store->remove(QStringLiteral("SongTitle")));   // gone either way
    // A backslash separates keys in a registry path; a setting's name that holds one must be
    // refused.
    QVERIFY(!store->write(QStringLiteral("a\\b"), QStringLiteral("x")));
}

void WindowsPlatformTest::missingAndUnreadableSettingsGoBackToTheDefaults()
{
    const QStringList defaults = SettingsFixture::defaults();
    // In the same order as the lists of defaults() and storeAll(), since the loops below pair them
    // by index.
    const QStringList names{"Startup", "CheckDelay", "PlaySong", "ShowPopup", "SongLength", "SongTitle"};
    {
        SettingsFixture f(QStringLiteral("C:\\Program Files\\Frostwick\\Frostwick.exe"));
        f.startUp();
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(queried(ProgramKey, names.at(i)), QStringLiteral("REG_SZ ") + defaults.at(i));
    }
    {
        SettingsFixture f(QStringLiteral("C:\\Program Files\\Frostwick\\Frostwick.exe"));
        // Six stored values, then one of them replaced by text that is no number. The loop after
        // startUp() expects all six back at their defaults, not just CheckDelay.
        f.storeAll({"0", "30", "1", "0", "90", "bell.wav"});
        QVERIFY(regAdd(ProgramKey, QStringLiteral("CheckDelay"), QStringLiteral("half a minute")));
        f.startUp();
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(queried(ProgramKey, names.at(i)), QStringLiteral("REG_SZ ") + defaults.at(i));
        // The settings in memory must have gone back as well, not only the stored text.
        QCOMPARE(f.inEffect.checkDelaySeconds(), 60);
    }
}

void WindowsPlatformTest::runValueIsTheQuotedProgramAndItsFolder()
{
    IsolatedEnvironment env;
    auto autostart = makeAutostart();
    const QString program = QStringLiteral("C:\\Program Files\\Frostwick\\Frostwick.exe");
    QVERIFY(autostart->enable(program, QStringLiteral("C:\\Users\\me\\My Documents")));
    QCOMPARE(queried(RunKey, QStringLiteral("Frostwick")),
             QStringLiteral("REG_SZ \"C:\\Program Files\\Frostwick\\Frostwick.exe\" --schools-folder \"C:\\Users\\me\\My Documents\""));
    QCOMPARE(autostart->program(), program);
    QVERIFY(autostart->isEnabled());

    // A drive's root ends in a backslash, which must not escape the quote.
    QVERIFY(autostart->enable(program, QStringLiteral("D:\\")));
    QCOMPARE(queried(RunKey, QStringLiteral("Frostwick")),
             QStringLiteral("REG_SZ \"C:\\Program Files\\Frostwick\\Frostwick.exe\" --schools-folder \"D:\\\\\""));

    QVERIFY(autostart->disable());
    QCOMPARE(queried(RunKey, QStringLiteral("Frostwick")), std::nullopt);
    QVERIFY(!autostart->isEnabled());
    // Disabling again with no value left still counts as success.
    QVERIFY(autostart->disable());
}

void WindowsPlatformTest::runOnStartupWritesAndRemovesTheRunValue()
{
    IsolatedEnvironment env;
    auto store = makeSettingsStore();
    auto autostart = makeAutostart();
    StartupOption startup(*store, *autostart, QStringLiteral("C:\\Program Files\\Frostwick\\Frostwick.exe"),
                          QStringLiteral("C:\\Users\\me\\Documents"));
    // The first click turns the option on, the second off. Off removes the Run value but keeps the
    // setting, stored as 0.
    startup.click();
    QCOMPARE(queried(RunKey, QStringLiteral("Frostwick")),
             QStringLiteral("REG_SZ \"C:\\Program Files\\Frostwick\\Frostwick.exe\" --schools-folder \"C:\\Users\\me\\Documents\""));
    QCOMPARE(queried(ProgramKey, QStringLiteral("Startup")), QStringLiteral("REG_SZ 1"));
    startup.click();
    QCOMPARE(queried(RunKey, QStringLiteral("Frostwick")), std::nullopt);
    QCOMPARE(queried(ProgramKey, QStringLiteral("Startup")), QStringLiteral("REG_SZ 0"));
}

void WindowsPlatformTest::programStartedFromTheRunValueReadsItsList()
{
    // The real program ticks Run on Startup in the list's folder; started
    // from the Run value in the system folder, its first check asks the
    // server once per school of that list.
    LoopbackHttpServer server(90s);
    QVERIFY(server.isListening());
    server.setResponse("/closings/index.html", LoopbackResponse::page("<html><body>nothing</body></html>"));

    IsolatedEnvironment env;
    // Three names and the empty line that ends the list, hence the three requests expected below.
    QVERIFY(writeBytes(env.workDir() + QStringLiteral("/Schools.txt"), "North\r\nSouth\r\nEast\r\n\r\n"));
    auto store = makeSettingsStore();
    // Ten seconds bring the first check well inside the 60-second wait below, and keep a second
    // round from adding requests during the extra second after the third one.
    QVERIFY(store->write(QStringLiteral("CheckDelay"), QStringLiteral("10")));
    QVERIFY(store->write(QStringLiteral("PlaySong"), QStringLiteral("0")));
    QVERIFY(store->write(QStringLiteral("ShowPopup"), QStringLiteral("0")));
    const QString exe = native(QStringLiteral(FROSTWICK_PROGRAM));
    auto autostart = makeAutostart();
    // The value names the list's folder while the program is started in another, so the list can
    // only be found through the argument.
    QVERIFY(autostart->enable(exe, native(env.workDir())));
    QVERIFY(store->write(QStringLiteral("Startup"), QStringLiteral("1")));

    const auto value = queried(RunKey, QStringLiteral("Frostwick"));
    QVERIFY(value);
    // Drops the type and keeps everything after the first space, including the spaces within the
    // paths.
    const QString command = value->section(QLatin1Char(' '), 1);
    // The mid() below relies on this: it skips the path and its two quotes, exe.size() + 2
    // characters, and leaves the option and its folder.
    QVERIFY(command.startsWith(QLatin1Char('"') + exe + QLatin1Char('"')));

    QProcess program;
    wchar_t systemFolder[MAX_PATH];
    GetSystemDirectoryW(systemFolder, MAX_PATH);
    // The command line exactly as the Run value holds it, after the program.
    startProgram(program, exe, server.url("/closings/index.html"), QString::fromWCharArray(systemFolder),
                 command.mid(exe.size() + 2));
    QVERIFY2(program.waitForStarted(30000), qPrintable(program.errorString()));
    // Also ends when the program does, so an early exit fails at once instead of after a minute.
    QTRY_VERIFY_WITH_TIMEOUT(server.requestsReceived() >= 3 || program.state() != QProcess::Running, 60000);
    QTest::qWait(1000);   // a fourth request would show another list
    // Read before kill(), after which the state would no longer tell whether the program had been
    // running by itself.
    const bool ran = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(10000);
    QVERIFY2(ran, "the program ended before its first check");
    QCOMPARE(server.requestsReceived(), 3);
    // The program must not have made a list in the folder it was started in.
    QVERIFY(!QFile::exists(QString::fromWCharArray(systemFolder) + QStringLiteral("/Schools.txt")));
}

// Ticked in one folder, then started by hand in another: the program renews
// the value's program path, and the log-on keeps the list it was ticked for.
void WindowsPlatformTest::startByHandElsewhereKeepsTheRunValuesFolder()
{
    IsolatedEnvironment env;
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    // Both folders hold a list, so a missing file cannot be what decides between them.
    for (const QString &folder : {env.workDir(), elsewhere.path()})
        QVERIFY(writeBytes(folder + QStringLiteral("/Schools.txt"), "North\r\n"));
    auto store = makeSettingsStore();
    const QStringList names{"Startup", "CheckDelay", "PlaySong", "ShowPopup", "SongLength", "SongTitle"};
    const QStringList values{"1", "60", "0", "0", "60", "frostwick.wma"};
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(store->write(names.at(i), values.at(i)));
    const QString ticked = native(env.workDir());
    // The program path is out of date on purpose: its replacement shows that the started program
    // has written the value.
    QVERIFY(makeAutostart()->enable(QStringLiteral("C:\\An Older Copy\\Frostwick.exe"), ticked));

    const QString exe = native(QStringLiteral(FROSTWICK_PROGRAM));
    QProcess program;
    // Nothing answers there; the first check is a minute away anyway.
    startProgram(program, exe, QStringLiteral("http://127.0.0.1:9/closings/index.html"), elsewhere.path());
    QVERIFY2(program.waitForStarted(30000), qPrintable(program.errorString()));
    // The expected value joins the path of the program now running with the folder from the old
    // value.
    const QString renewed = QStringLiteral("REG_SZ ") + RunEntryCommand::command(exe, ticked);
    // Each look takes a run of reg.exe: waited for by the clock, not by counting looks.
    const auto value = [] { return queried(RunKey, QStringLiteral("Frostwick")).value_or(QString()); };
    // The result is not checked here: after a timeout the comparison at the end fails and shows
    // the value actually found. That comparison reads again once the program is gone, so the value
    // must also have stayed.
    QTest::qWaitFor([&] { return value() == renewed; }, 60000);
    program.kill();
    program.waitForFinished(10000);
    QCOMPARE(value(), renewed);
}

void WindowsPlatformTest::systemInformationToolIsFoundInTheMachineRecords()
{
    MachineRecords records;
    QTemporaryDir tools;
    const QString tool = native(tools.filePath(QStringLiteral("msinfo32.exe")));
    // With both keys cleared there is nothing to find, which must give no path rather than a
    // guess.
    QCOMPARE(systemInformationTool(), std::nullopt);

    // The shared tools' folder, when MSINFO32.EXE is there.
    QVERIFY(regAdd(LocationKey, QStringLiteral("MSINFO"), native(tools.path())));
    // The folder is recorded but still empty: a record alone is not enough, the file has to be
    // there.
    QCOMPARE(systemInformationTool(), std::nullopt);
    // Two bytes will do, since the tool is only looked for here and not started. The file's name
    // is in lower case and the path found is in capitals; Windows file names ignore case.
    QVERIFY(writeBytes(tool, "MZ"));
    QCOMPARE(systemInformationTool(), native(tools.path()) + QStringLiteral("\\MSINFO32.EXE"));

    // The tool's own record comes first, as it stands.
    QVERIFY(regAdd(MsinfoKey, QStringLiteral("PATH"), QStringLiteral("C:\\Elsewhere\\msinfo32.exe")));
    // Nothing creates this file, so the path must come back from the record without a look at the
    // disk, and ahead of the folder that does hold a tool.
    QCOMPARE(systemInformationTool(), QStringLiteral("C:\\Elsewhere\\msinfo32.exe"));
}

void WindowsPlatformTest::systemInformationToolStartsByPath()
{
    // A tool in a folder whose name a shell would split, and whose path holds
    // shell syntax: started by its path alone, it leaves its mark.
    MachineRecords records;
    // Declared after the records and so destroyed before them: the folder goes first, then the
    // keys that name it.
    QTemporaryDir tools;
    const QString folder = tools.filePath(QStringLiteral("Shared Tools & more"));
    QVERIFY(QDir().mkpath(folder));
    // The copy writes its mark beside its own executable, so the mark appears in this folder only
    // if this very copy ran.
    QVERIFY(QFile::copy(QStringLiteral(FROSTWICK_MARK_TOOL), folder + QStringLiteral("/MSINFO32.EXE")));
    QVERIFY(regAdd(LocationKey, QStringLiteral("MSINFO"), native(folder)));

    DetachedProgramLauncher launcher;
    CountingNotice message;
    SystemInfoStarter(systemInformationTool, launcher, message).startSysInfo();
    // No message means the start was not reported as failed; the mark below shows that the tool
    // really ran.
    QCOMPARE(message.shown, 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + QStringLiteral("/started")), 20000);
    QTest::qWait(500);   // lets the tool end before its folder goes
}

void WindowsPlatformTest::schoolListIsAnsiWithCrLf()
{
    IsolatedEnvironment env;
    // The accented letters are written as escapes, so the name does not depend on how the compiler
    // reads this source file.
    const QString name = QStringLiteral("\u00c9cole Sainte-Th\u00e9r\u00e8se");
    SchoolListFile file;
    QVERIFY(file.save({name, QStringLiteral("Lincoln")}));

    // The reference: the ANSI code page as Windows itself converts to it.
    const std::wstring wide = name.toStdWString();
    char ansi[256] = {};
    // The length is passed without the terminator, so n counts the name's bytes alone and the
    // expected file content gets no stray zero.
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), int(wide.size()), ansi, sizeof ansi, nullptr, nullptr);
    QVERIFY(n > 0);
    // The round trip at the end needs a code page that has É, é and è; the logged number helps to
    // explain a failure on a system whose code page lacks them.
    qInfo("ANSI code page %u", GetACP());
    QFile f(QStringLiteral("Schools.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Each name ends in CR LF, and one empty line closes the list.
    QCOMPARE(f.readAll(), QByteArray(ansi, n) + "\r\nLincoln\r\n\r\n");
    f.close();
    // Loading must give the two names only, without an entry for the closing empty line.
    QCOMPARE(file.load(), std::optional<QStringList>({name, QStringLiteral("Lincoln")}));
}

// The files beside the list that a save may have left.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("Schools.txt.*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// Another program holds the list itself open without allowing its removal
// (Windows then refuses to replace it): a save waits for a short hold, gives
// up on a long one, and leaves nothing behind either way.
void WindowsPlatformTest::saveOutwaitsAHolderOfTheList_data()
{
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<bool>("saved");
    QTest::newRow("for a moment") << 700 << true;
    QTest::newRow("longer than the retries") << 6000 << false;
}

void WindowsPlatformTest::saveOutwaitsAHolderOfTheList()
{
    QFETCH(int, holdMs);
    QFETCH(bool, saved);
    IsolatedEnvironment env;
    const QByteArray old("Lincoln Elementary\r\n\r\n");
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), old));
    SchoolListFile file;
    QVERIFY(file.load());

    QProcess holder;
    holder.start(QStringLiteral(FROSTWICK_SHARE_HOLDER), {native(env.workDir() + QStringLiteral("/Schools.txt")),
                                                        QString::number(holdMs)});
    QVERIFY(holder.waitForReadyRead(20000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
    QCOMPARE(file.save({QStringLiteral("Lincoln Elementary"), QStringLiteral("Riverton High")}), saved);
    const QByteArray after = [] {
        QFile f(QStringLiteral("Schools.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }();
    QCOMPARE(after, saved ? QByteArray("Lincoln Elementary\r\nRiverton High\r\n\r\n") : old);
    QCOMPARE(leftovers(env.workDir()), QStringList());
    QVERIFY(holder.waitForFinished(20000));
    // Once the holder has let go, the list saves again.
    QVERIFY(file.save({QStringLiteral("Riverton High")}));
    QCOMPARE(leftovers(env.workDir()), QStringList());
}

// A program that opens every new file of the folder the moment it appears,
// without allowing its removal, as scanners and the shell do: the new list
// the save writes is never held against its rename, every save succeeds and
// no new file is left behind, even where the glance outlasts the retries.
void WindowsPlatformTest::newListCannotBeHeldAgainstItsRename()
{
    IsolatedEnvironment env;
    SchoolListFile file;
    QVERIFY(file.load());
    QProcess glancer;
    glancer.start(QStringLiteral(FROSTWICK_SHARE_HOLDER),
                  {QStringLiteral("--new"), native(env.workDir()), QStringLiteral("Schools.txt."), QStringLiteral("5000"),
                   QStringLiteral("30")});
    QVERIFY(glancer.waitForReadyRead(20000));
    QCOMPARE(glancer.readLine().trimmed(), QByteArray("watching"));
    QStringList entries;
    for (int i = 0; i < 60; ++i) {
        entries.append(QStringLiteral("School number %1").arg(i));
        QVERIFY2(file.save(entries), qPrintable(QStringLiteral("save %1").arg(i)));
    }
    QCOMPARE(file.load(), std::optional<QStringList>(entries));
    QCOMPARE(leftovers(env.workDir()), QStringList());
    glancer.kill();
    glancer.waitForFinished(10000);
    const QByteArray seen = glancer.readAll();
    qInfo("the glancer saw: %s", seen.constData());
    QVERIFY2(!seen.contains("held"), seen.constData());
}

// This process needs no windows of its own: the real program runs as a child process with the
// offscreen platform.
QTEST_GUILESS_MAIN(WindowsPlatformTest)
#include "tst_windows_platform.moc"
