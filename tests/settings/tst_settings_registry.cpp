#include "SettingsFixture.h"

#include "platform/AutostartEntry.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString settingPath = QStringLiteral("HKCU\\Software\\The Brindlecove\\Frostwick\\SongTitle");
const QString runPath = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\Currentversion\\Run\\Frostwick");

QStringList filesUnder(const QString &dir)
{
    QStringList out;
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &info : entries)
        out << info.fileName();
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SettingsRegistryTest : public QObject {
    Q_OBJECT
private slots:
    void settingValuesRoundTrip_data();
    void settingValuesRoundTrip();
    void otherPathsAreNotServed_data();
    void otherPathsAreNotServed();
    void runEntryIsTheAutostartFile_data();
    void runEntryIsTheAutostartFile();
    void autostartExecQuoting_data();
    void autostartExecQuoting();
    void configHomeFallsBackToDotConfig();
    void unusableStoreFailsQuietly();
};

void SettingsRegistryTest::settingValuesRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "bell.wav";
    QTest::newRow("one space") << " ";
    QTest::newRow("empty") << "";
    QTest::newRow("comma") << "Song, Live.mp3";
    QTest::newRow("equals and brackets") << "a=b [c] ;d #e";
    QTest::newRow("quotes and backslash") << "say \"hi\" \\ there";
    QTest::newRow("not ASCII") << QString::fromUtf8("Chanson d'été.mp3");
    QTest::newRow("line break") << "one\r\ntwo";
    QTest::newRow("100 KB") << QString(100 * 1024, QLatin1Char('x'));
}

void SettingsRegistryTest::settingValuesRoundTrip()
{
    QFETCH(QString, text);
    SettingsFixture f;
    QVERIFY(f.registry.RegWriteValue(settingPath, text));
    QVERIFY(QFile::exists(f.settingsFile()));
    QCOMPARE(f.registry.RegReadValue(settingPath), text);
    // The same value another program using QSettings(Org, App) would see.
    QCOMPARE(QSettings(f.settingsFile(), QSettings::IniFormat).value("SongTitle").toString(), text);
    // The long root spelling is the same store.
    QCOMPARE(f.registry.RegReadValue("HKEY_CURRENT_USER\\Software\\The Brindlecove\\Frostwick\\SongTitle"), text);

    QVERIFY(f.registry.RegDeleteValue(settingPath));
    QCOMPARE(f.registry.RegReadValue(settingPath), QString());
    QVERIFY(!QSettings(f.settingsFile(), QSettings::IniFormat).contains("SongTitle"));
    QVERIFY(f.registry.RegDeleteValue(settingPath));   // already gone: still fine
}

void SettingsRegistryTest::otherPathsAreNotServed_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("machine hive") << "HKLM\\Software\\The Brindlecove\\Frostwick\\Startup";
    QTest::newRow("too short") << "HKCU\\Software\\The Brindlecove\\Startup";
    QTest::newRow("too deep") << "HKCU\\Software\\The Brindlecove\\Frostwick\\Sub\\Startup";
    QTest::newRow("not under Software") << "HKCU\\Control Panel\\The Brindlecove\\Frostwick";
    QTest::newRow("empty part") << "HKCU\\Software\\\\Frostwick\\Startup";
    QTest::newRow("trailing backslash") << "HKCU\\Software\\The Brindlecove\\Frostwick\\";
    QTest::newRow("slash in value name") << "HKCU\\Software\\The Brindlecove\\Frostwick\\a/b";
    QTest::newRow("another Run value") << "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Other";
    QTest::newRow("empty") << "";
}

void SettingsRegistryTest::otherPathsAreNotServed()
{
    QFETCH(QString, path);
    SettingsFixture f;
    QVERIFY(!f.registry.RegWriteValue(path, "1"));
    QCOMPARE(f.registry.RegReadValue(path), QString());
    QVERIFY(!f.registry.RegDeleteValue(path));
    QCOMPARE(filesUnder(f.env.configHome()), QStringList());
}

void SettingsRegistryTest::runEntryIsTheAutostartFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("as the program writes it") << runPath;
    QTest::newRow("CurrentVersion") << "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Frostwick";
    QTest::newRow("any case, long root") << "HKEY_CURRENT_USER\\SOFTWARE\\microsoft\\windows\\currentversion\\run\\frostwick";
}

void SettingsRegistryTest::runEntryIsTheAutostartFile()
{
    QFETCH(QString, path);
    SettingsFixture f;
    QVERIFY(f.registry.RegWriteValue(path, "/opt/Frost wick/Frostwick"));
    QVERIFY(QFile::exists(f.autostartFile()));
    QCOMPARE(f.registry.RegReadValue(runPath), QString("/opt/Frost wick/Frostwick"));
    QVERIFY(!QFile::exists(f.settingsFile()));

    QVERIFY(f.registry.RegDeleteValue(path));
    QVERIFY(!QFile::exists(f.autostartFile()));
    QCOMPARE(f.registry.RegReadValue(runPath), QString());
    QVERIFY(f.registry.RegDeleteValue(path));   // no entry: nothing to do, no failure
}

void SettingsRegistryTest::autostartExecQuoting_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("execLine");
    QTest::newRow("plain") << "/usr/local/bin/Frostwick" << "Exec=\"/usr/local/bin/Frostwick\"";
    QTest::newRow("spaces") << "/opt/Frost wick/Frostwick" << "Exec=\"/opt/Frost wick/Frostwick\"";
    QTest::newRow("double quote") << "/opt/say \"hi\"/Frostwick" << "Exec=\"/opt/say \\\\\"hi\\\\\"/Frostwick\"";
    QTest::newRow("dollar and backtick") << "/opt/$HOME`id`/Frostwick" << "Exec=\"/opt/\\\\$HOME\\\\`id\\\\`/Frostwick\"";
    QTest::newRow("backslash") << "/opt/a\\b/Frostwick" << "Exec=\"/opt/a\\\\\\\\b/Frostwick\"";
    QTest::newRow("percent") << "/opt/100%f/Frostwick" << "Exec=\"/opt/100%%f/Frostwick\"";
    QTest::newRow("shell characters") << "/opt/it's;&|<>~*?#()/Frostwick" << "Exec=\"/opt/it's;&|<>~*?#()/Frostwick\"";
    QTest::newRow("not ASCII") << QString::fromUtf8("/home/zoë/Frostwick") << QString::fromUtf8("Exec=\"/home/zoë/Frostwick\"");
}

void SettingsRegistryTest::autostartExecQuoting()
{
    QFETCH(QString, program);
    QFETCH(QString, execLine);
    SettingsFixture f;
    QVERIFY(f.registry.RegWriteValue(runPath, program));
    const QString text = QString::fromUtf8(readAll(f.autostartFile()));
    QVERIFY2(text.split('\n').contains(execLine), qPrintable(text));
    QCOMPARE(f.registry.RegReadValue(runPath), program);
    for (const char *line : {"[Desktop Entry]", "Type=Application", "Name=Frostwick", "Icon=frostwick",
                             "X-GNOME-Autostart-enabled=true"})
        QVERIFY2(text.split('\n').contains(line), line);

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (package desktop-file-utils); entry not validated");
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {f.autostartFile()});
    QVERIFY(validate.waitForFinished(20000));
    const QByteArray output = validate.readAll();
    QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0, output.constData());
    QVERIFY2(output.trimmed().isEmpty(), output.constData());   // not even a hint or warning
}

void SettingsRegistryTest::configHomeFallsBackToDotConfig()
{
    SettingsFixture f;
    qunsetenv("XDG_CONFIG_HOME");   // the fixture's environment puts it back
    QVERIFY(f.registry.RegWriteValue(settingPath, "bell.wav"));
    QVERIFY(f.registry.RegWriteValue(runPath, "/opt/Frostwick"));
    QVERIFY(QFile::exists(f.env.root() + "/.config/The Brindlecove/Frostwick.conf"));
    QVERIFY(QFile::exists(f.env.root() + "/.config/autostart/Frostwick.desktop"));
    QCOMPARE(f.registry.RegReadValue(settingPath), QString("bell.wav"));
}

// Reads give nothing, writes say they failed, and nothing throws or hangs.
void SettingsRegistryTest::unusableStoreFailsQuietly()
{
    SettingsFixture f;
    QVERIFY(QDir().mkpath(f.settingsFile()));   // a folder where the file belongs
    QVERIFY(!f.registry.RegWriteValue(settingPath, "x.mp3"));
    QCOMPARE(f.registry.RegReadValue(settingPath), QString());
    QVERIFY(!f.registry.RegDeleteValue(settingPath));

    writeFile(f.env.configHome() + "/autostart", "a file where the folder belongs");
    QVERIFY(!f.registry.RegWriteValue(runPath, "/opt/Frostwick"));
    QCOMPARE(f.registry.RegReadValue(runPath), QString());

    // A file where the settings folder belongs: nothing can be written below it.
    SettingsFixture g;
    writeFile(g.env.configHome() + "/The Brindlecove", "not a folder");
    QVERIFY(!g.registry.RegWriteValue(settingPath, "x.mp3"));
    QCOMPARE(g.registry.RegReadValue(settingPath), QString());
}

QTEST_GUILESS_MAIN(SettingsRegistryTest)
#include "tst_settings_registry.moc"
