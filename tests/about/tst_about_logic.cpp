#include "FakeSystemKeys.h"

#include "about/HelpText.h"
#include "about/KeyValueReader.h"
#include "about/SystemInfoStarter.h"
#include "platform/ProgramLauncher.h"
#include "platform/SystemKeysLinux.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray InfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const QByteArray LocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";

class RecordingLauncher final : public ProgramLauncher {
public:
    bool start(const QString &program) override
    {
        started.append(program);
        return works;
    }
    QStringList started;
    bool works = true;
};

class CountingNotice final : public SystemInfoNotice {
public:
    void showUnavailable() override { ++shown; }
    int shown = 0;
};

// PATH is only a folder of its own while this lives, so what is "installed"
// is exactly what the test put there.
class TemporaryPath {
public:
    TemporaryPath() : old(qgetenv("PATH")) { qputenv("PATH", dir.path().toLocal8Bit()); }
    ~TemporaryPath() { qputenv("PATH", old); }
    QString add(const QString &name, const QByteArray &script = "#!/bin/sh\nexit 0\n")
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(script);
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

class AboutLogicTest : public QObject {
    Q_OBJECT
private slots:
    void readsValueByType_data();
    void readsValueByType();
    void failedOpenEmptiesValue();
    void failedQueryEmptiesValueAndCloses();
    void asksForTheValueTheWayTheRegistryExpects();

    void startSysInfo_data();
    void startSysInfo();

    void linuxKeysAnswerWithFirstProgramOnPath();
    void linuxKeysWithNothingInstalled();
    void linuxKeysAnswerOnlyTheToolPath_data();
    void linuxKeysAnswerOnlyTheToolPath();
    void linuxKeysReportTheRoomNeeded();
    void startsTheInstalledToolForReal();
    void launcherReportsAProgramThatWillNotStart();

    void helpTextReadsExactly();
};

void AboutLogicTest::readsValueByType_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("reportedSize");
    QTest::addColumn<QString>("expected");

    const auto bytes = [](std::initializer_list<int> list) {
        QByteArray result;
        for (int b : list)
            result.append(char(b));
        return result;
    };
    const QString before = QStringLiteral("before");
    QTest::newRow("string with its NUL") << 1u << QByteArray("C:\\Tools\\msinfo32.exe") + '\0' << qint64(-1)
                                          << QStringLiteral("C:\\Tools\\msinfo32.exe");
    QTest::newRow("string without NUL") << 1u << QByteArray("abc") << qint64(-1) << QStringLiteral("abc");
    QTest::newRow("only one NUL dropped") << 1u << QByteArray("ab\0\0", 4) << qint64(-1)
                                          << QString::fromLatin1("ab\0", 3);
    QTest::newRow("empty string") << 1u << QByteArray("\0", 1) << qint64(-1) << QString();
    QTest::newRow("cut to returned size") << 1u << QByteArray("abcdef") << qint64(3) << QStringLiteral("abc");
    QTest::newRow("size beyond the buffer") << 1u << QByteArray(1024, 'x') << qint64(5000)
                                            << QString(1024, QLatin1Char('x'));
    QTest::newRow("dword positive") << 4u << bytes({0x39, 0x30, 0x00, 0x00}) << qint64(-1) << QStringLiteral("12345");
    QTest::newRow("dword high bytes") << 4u << bytes({0x78, 0x56, 0x34, 0x12}) << qint64(-1)
                                      << QStringLiteral("305419896");
    QTest::newRow("dword zero") << 4u << bytes({0, 0, 0, 0}) << qint64(-1) << QStringLiteral("0");
    QTest::newRow("dword minus one") << 4u << bytes({0xff, 0xff, 0xff, 0xff}) << qint64(-1) << QStringLiteral("-1");
    QTest::newRow("dword most negative") << 4u << bytes({0, 0, 0, 0x80}) << qint64(-1)
                                         << QStringLiteral("-2147483648");
    QTest::newRow("expandable string left alone") << 2u << QByteArray("%SystemRoot%\0", 13) << qint64(-1) << before;
    QTest::newRow("binary left alone") << 3u << bytes({1, 2, 3}) << qint64(-1) << before;
}

void AboutLogicTest::readsValueByType()
{
    QFETCH(quint32, type);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, reportedSize);
    QFETCH(QString, expected);

    FakeSystemKeys keys;
    keys.set(InfoKey, "PATH", {type, bytes, reportedSize});
    KeyValueReader reader(keys);
    QString value = QStringLiteral("before");
    QVERIFY(reader.GetKeyValue(SystemKeys::LocalMachine, QString::fromLatin1(InfoKey), QStringLiteral("PATH"), value));
    QCOMPARE(value, expected);
    QCOMPARE(keys.closes, 1);
    QCOMPARE(keys.openNow, 0);
}

void AboutLogicTest::failedOpenEmptiesValue()
{
    FakeSystemKeys keys;
    KeyValueReader reader(keys);
    QString value = QStringLiteral("stale");
    QVERIFY(!reader.GetKeyValue(SystemKeys::LocalMachine, QString::fromLatin1(InfoKey), QStringLiteral("PATH"), value));
    QCOMPARE(value, QString());
    QVERIFY(keys.offeredSizes.isEmpty());
    QCOMPARE(keys.closes, 0);
}

void AboutLogicTest::failedQueryEmptiesValueAndCloses()
{
    FakeSystemKeys keys;
    keys.addKey(InfoKey);
    KeyValueReader reader(keys);
    QString value = QStringLiteral("stale");
    QVERIFY(!reader.GetKeyValue(SystemKeys::LocalMachine, QString::fromLatin1(InfoKey), QStringLiteral("PATH"), value));
    QCOMPARE(value, QString());
    QCOMPARE(keys.closes, 1);
    QCOMPARE(keys.openNow, 0);
}

void AboutLogicTest::asksForTheValueTheWayTheRegistryExpects()
{
    FakeSystemKeys keys;
    keys.set(InfoKey, "PATH", {1, QByteArray("x\0", 2)});
    KeyValueReader reader(keys);
    QString value;
    reader.GetKeyValue(SystemKeys::LocalMachine, QString::fromLatin1(InfoKey), QStringLiteral("PATH"), value);
    QCOMPARE(keys.opened, QList<QByteArray>{InfoKey});
    QCOMPARE(keys.masks, QList<quint32>{0x2003Fu});
    QCOMPARE(keys.offeredSizes, QList<quint32>{1024u});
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
    QTest::newRow("path key starts without consulting the folder")
        << true << true << true << true << tool << false << false;
    QTest::newRow("folder with the tool") << false << true << true << true << inFolder << false << true;
    QTest::newRow("folder without the tool") << false << true << false << true << QString() << true << true;
    QTest::newRow("neither key") << false << false << false << true << QString() << true << true;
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
        QFile file(folder.filePath(QStringLiteral("MSINFO32.EXE")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FakeSystemKeys keys;
    if (pathKey)
        keys.set(InfoKey, "PATH", {1, QByteArray("/opt/tools/sysinfo\0", 19)});
    if (folderKey)
        keys.set(LocationKey, "MSINFO", {1, folder.path().toLocal8Bit() + '\0'});
    RecordingLauncher launcher;
    launcher.works = startWorks;
    CountingNotice message;

    SystemInfoStarter(keys, launcher, message).StartSysInfo();

    started.replace(QStringLiteral("<folder>"), folder.path() + QStringLiteral("/MSINFO32.EXE"));
    QCOMPARE(launcher.started, started.isEmpty() ? QStringList() : QStringList{started});
    QCOMPARE(message.shown, notice ? 1 : 0);
    QCOMPARE(keys.opened.contains(LocationKey), folderConsulted);
    QCOMPARE(keys.openNow, 0);
}

void AboutLogicTest::linuxKeysAnswerWithFirstProgramOnPath()
{
    TemporaryPath path;
    path.add(QStringLiteral("tool-b"));
    const QString toolA = path.add(QStringLiteral("tool-a"));
    path.add(QStringLiteral("not-a-candidate"));

    LinuxSystemKeys keys({QStringLiteral("tool-missing"), QStringLiteral("tool-a"), QStringLiteral("tool-b")});
    KeyValueReader reader(keys);
    QString value;
    QVERIFY(reader.GetKeyValue(SystemKeys::LocalMachine, QString::fromLatin1(InfoKey), QStringLiteral("PATH"), value));
    QCOMPARE(value, toolA);

    // The platform's own keys use the built-in list of programs.
    const QString installed = path.add(QStringLiteral("gnome-system-monitor"));
    auto platformKeys = createSystemKeys();
    KeyValueReader platformReader(*platformKeys);
    QVERIFY(platformReader.GetKeyValue(SystemKeys::LocalMachine, QString::fromLatin1(InfoKey),
                                       QStringLiteral("PATH"), value));
    QCOMPARE(value, installed);
}

void AboutLogicTest::linuxKeysWithNothingInstalled()
{
    TemporaryPath path;
    path.add(QStringLiteral("something-else"));
    LinuxSystemKeys keys;
    KeyValueReader reader(keys);
    QString value = QStringLiteral("stale");
    QVERIFY(!reader.GetKeyValue(SystemKeys::LocalMachine, QString::fromLatin1(InfoKey), QStringLiteral("PATH"), value));
    QCOMPARE(value, QString());

    RecordingLauncher launcher;
    CountingNotice message;
    SystemInfoStarter(keys, launcher, message).StartSysInfo();
    QVERIFY(launcher.started.isEmpty());
    QCOMPARE(message.shown, 1);
}

void AboutLogicTest::linuxKeysAnswerOnlyTheToolPath_data()
{
    QTest::addColumn<quint32>("root");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("answers");

    const QString info = QString::fromLatin1(InfoKey);
    QTest::newRow("the tool path") << SystemKeys::LocalMachine << info << QStringLiteral("PATH") << true;
    QTest::newRow("names ignore case") << SystemKeys::LocalMachine << info.toLower() << QStringLiteral("Path") << true;
    QTest::newRow("other value") << SystemKeys::LocalMachine << info << QStringLiteral("Version") << false;
    QTest::newRow("shared tools folder") << SystemKeys::LocalMachine << QString::fromLatin1(LocationKey)
                                         << QStringLiteral("MSINFO") << false;
    QTest::newRow("other root") << SystemKeys::CurrentUser << info << QStringLiteral("PATH") << false;
    QTest::newRow("parent key") << SystemKeys::LocalMachine << QStringLiteral("SOFTWARE\\Microsoft")
                                << QStringLiteral("PATH") << false;
}

void AboutLogicTest::linuxKeysAnswerOnlyTheToolPath()
{
    QFETCH(quint32, root);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, answers);

    TemporaryPath path;
    path.add(QStringLiteral("hardinfo"));
    LinuxSystemKeys keys;
    KeyValueReader reader(keys);
    QString result;
    QCOMPARE(reader.GetKeyValue(root, key, value, result), answers);
    QCOMPARE(result.isEmpty(), !answers);
}

void AboutLogicTest::linuxKeysReportTheRoomNeeded()
{
    TemporaryPath path;
    const QString tool = path.add(QStringLiteral("hardinfo"));
    LinuxSystemKeys keys;
    SystemKeys::Key key = 0;
    QCOMPARE(keys.openKey(SystemKeys::LocalMachine, InfoKey, KeyValueReader::AccessMask, key), SystemKeys::Success);
    char small[4] = {};
    quint32 type = 0;
    quint32 size = sizeof small;
    QCOMPARE(keys.queryValue(key, "PATH", type, small, size), SystemKeys::MoreData);
    QCOMPARE(size, quint32(tool.toLocal8Bit().size() + 1));
    QCOMPARE(keys.closeKey(key), SystemKeys::Success);
    QCOMPARE(keys.closeKey(key), SystemKeys::InvalidHandle);
}

void AboutLogicTest::startsTheInstalledToolForReal()
{
    TemporaryPath path;
    // The tool leaves a mark and ends at once.
    const QString mark = path.path() + QStringLiteral("/started");
    path.add(QStringLiteral("hardinfo"), "#!/bin/sh\necho started > '" + mark.toLocal8Bit() + "'\n");
    LinuxSystemKeys keys;
    DetachedProgramLauncher launcher;
    CountingNotice message;
    SystemInfoStarter(keys, launcher, message).StartSysInfo();
    QCOMPARE(message.shown, 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 10000);
}

void AboutLogicTest::launcherReportsAProgramThatWillNotStart()
{
    QTemporaryDir dir;
    DetachedProgramLauncher launcher;
    QVERIFY(!launcher.start(dir.filePath(QStringLiteral("no-such-tool"))));
    QVERIFY(!launcher.start(QString()));
    // Named by path and never handed to a shell: shell syntax is just part of a name.
    QVERIFY(!launcher.start(QStringLiteral("true; touch ") + dir.filePath(QStringLiteral("shell-ran"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("shell-ran"))));
}

void AboutLogicTest::helpTextReadsExactly()
{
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

QTEST_GUILESS_MAIN(AboutLogicTest)
#include "tst_about_logic.moc"
