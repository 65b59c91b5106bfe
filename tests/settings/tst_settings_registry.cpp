/*
 * Tests the two stores beneath the settings directly, without the loader or the options window:
 * the settings file, which must stay readable by plain QSettings, and the desktop entry that
 * starts the program at log-on. Each test function makes a fresh SettingsFixture with its own
 * configuration folder, calls the store, and then looks at the files on disk as well as at what
 * the store reads back. The last tests move or block those paths to see where the files go and how
 * failure is reported.
 */
#include "SettingsFixture.h"

#include "AutostartEntry.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString songTitle = QStringLiteral("SongTitle");

// Names directly inside the folder, hidden ones and subfolders included. A folder that does not
// exist gives an empty list, the same as an empty one.
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &info : entries)
        out << info.fileName();
    return out;
}

// Which file is at the path: a rewrite puts a new one there.
ino_t fileAt(const QString &path)
{
    struct stat info {};
    // 0 stands for "no file there", so a caller comparing two results must first rule it out.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void settingValuesRoundTrip_data();
    void settingValuesRoundTrip();
    void refusedNamesAreNotServed_data();
    void refusedNamesAreNotServed();
    void logOnEntryIsTheAutostartFile();
    void autostartExecQuoting_data();
    void autostartExecQuoting();
    void configHomeFallsBackToDotConfig();
    void unusableStoreFailsQuietly();
};

void SettingsStoreTest::settingValuesRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "bell.wav";
    QTest::newRow("one space") << " ";
    QTest::newRow("empty") << "";
    // From here on the texts hold characters with a meaning in the INI format. QSettings reads an
    // unquoted comma as a list separator and a semicolon as the start of a comment, and a raw line
    // break would end the value, so each must be escaped on writing and restored on reading.
    QTest::newRow("comma") << "Song, Live.mp3";
    QTest::newRow("equals and brackets") << "a=b [c] ;d #e";
    QTest::newRow("quotes and backslash") << "say \"hi\" \\ there";
    QTest::newRow("not ASCII") << QString::fromUtf8("Chanson d'été.mp3");
    QTest::newRow("line break") << "one\r\ntwo";
    QTest::newRow("100 KB") << QString(100 * 1024, QLatin1Char('x'));
}

void SettingsStoreTest::settingValuesRoundTrip()
{
    QFETCH(QString, text);
    SettingsFixture f;
    QVERIFY(f.settingsStore.write(songTitle, text));
    QVERIFY(QFile::exists(f.settingsFile()));
    QCOMPARE(f.settingsStore.read(songTitle).value_or(QString()), text);
    // The same value another program using QSettings(Org, App) would see.
    QCOMPARE(QSettings(f.settingsFile(), QSettings::IniFormat).value("SongTitle").toString(), text);

    // The value already stored, written again, leaves the file as it is.
    const ino_t written = fileAt(f.settingsFile());
    // Two missing files would both give 0 and compare as equal, so the check below needs a real
    // file first.
    QVERIFY(written != 0);
    QVERIFY(f.settingsStore.write(songTitle, text));
    QCOMPARE(fileAt(f.settingsFile()), written);
    QCOMPARE(f.settingsStore.read(songTitle).value_or(QString()), text);

    QVERIFY(f.settingsStore.remove(songTitle));
    QCOMPARE(f.settingsStore.read(songTitle).value_or(QString()), QString());
    QVERIFY(!QSettings(f.settingsFile(), QSettings::IniFormat).contains("SongTitle"));
    QVERIFY(f.settingsStore.remove(songTitle));   // already gone: still fine
}

void SettingsStoreTest::refusedNamesAreNotServed_data()
{
    QTest::addColumn<QString>("name");
    // QSettings takes a slash in a key as a group separator, so "a/b" would become key b in group
    // a instead of a plain name.
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "Sub\\Startup";
    QTest::newRow("empty") << "";
}

void SettingsStoreTest::refusedNamesAreNotServed()
{
    QFETCH(QString, name);
    SettingsFixture f;
    QVERIFY(!f.settingsStore.write(name, "1"));
    // A refused name reads as no value at all, not as an empty text.
    QCOMPARE(f.settingsStore.read(name), std::nullopt);
    QVERIFY(!f.settingsStore.remove(name));
    // The refusal comes before anything is created: not even a folder is left behind.
    QCOMPARE(filesUnder(f.env.configHome()), QStringList());
}

void SettingsStoreTest::logOnEntryIsTheAutostartFile()
{
    SettingsFixture f;
    QVERIFY(!f.autostart.isEnabled());
    QVERIFY(f.autostart.enable("/opt/Frost wick/Frostwick", "/opt/Frost wick"));
    QVERIFY(QFile::exists(f.autostartFile()));
    // The path comes back without the quotes that the entry's Exec line puts round it.
    QCOMPARE(f.autostart.program(), QString("/opt/Frost wick/Frostwick"));
    QVERIFY(f.autostart.isEnabled());
    // The two stores are separate: enabling the log-on entry writes nothing to the settings file.
    QVERIFY(!QFile::exists(f.settingsFile()));

    QVERIFY(f.autostart.disable());
    QVERIFY(!QFile::exists(f.autostartFile()));
    QCOMPARE(f.autostart.program(), std::nullopt);
    QVERIFY(f.autostart.disable());   // no entry: nothing to do, no failure
}

void SettingsStoreTest::autostartExecQuoting_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("execLine");
    QTest::newRow("plain") << "/usr/local/bin/Frostwick" << "Exec=\"/usr/local/bin/Frostwick\"";
    QTest::newRow("spaces") << "/opt/Frost wick/Frostwick" << "Exec=\"/opt/Frost wick/Frostwick\"";
    // Two layers of escaping meet here. Inside the quotes a double quote, dollar, backtick or
    // backslash gets a backslash, and then every backslash is doubled for the file. So a double
    // quote is preceded by two backslashes in the file, and the single backslash in a\b becomes
    // four.
    QTest::newRow("double quote") << "/opt/say \"hi\"/Frostwick" << "Exec=\"/opt/say \\\\\"hi\\\\\"/Frostwick\"";
    QTest::newRow("dollar and backtick") << "/opt/$HOME`id`/Frostwick" << "Exec=\"/opt/\\\\$HOME\\\\`id\\\\`/Frostwick\"";
    QTest::newRow("backslash") << "/opt/a\\b/Frostwick" << "Exec=\"/opt/a\\\\\\\\b/Frostwick\"";
    // A percent sign starts a field code in an Exec line, so a literal one is written twice.
    QTest::newRow("percent") << "/opt/100%f/Frostwick" << "Exec=\"/opt/100%%f/Frostwick\"";
    QTest::newRow("shell characters") << "/opt/it's;&|<>~*?#()/Frostwick" << "Exec=\"/opt/it's;&|<>~*?#()/Frostwick\"";
    QTest::newRow("not ASCII") << QString::fromUtf8("/home/zoë/Frostwick") << QString::fromUtf8("Exec=\"/home/zoë/Frostwick\"");
}

void SettingsStoreTest::autostartExecQuoting()
{
    QFETCH(QString, program);
    QFETCH(QString, execLine);
    SettingsFixture f;
    QVERIFY(f.autostart.enable(program, "/opt"));
    const QString text = QString::fromUtf8(readAll(f.autostartFile()));
    // Compares whole lines, so extra text before or after the command fails too.
    QVERIFY2(text.split('\n').contains(execLine), qPrintable(text));
    // The way back: reading must undo both layers and the doubled percent sign.
    QCOMPARE(f.autostart.program().value_or(QString()), program);
    for (const char *line : {"[Desktop Entry]", "Type=Application", "Name=Frostwick", "Icon=frostwick",
                             "X-GNOME-Autostart-enabled=true"})
        QVERIFY2(text.split('\n').contains(line), line);

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    // The skip comes after the program's own checks, so those have run even where the tool is
    // absent.
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (package desktop-file-utils); entry not validated");
    QProcess validate;
    // Merges error output into the normal output, so that the emptiness check at the end sees
    // messages from both.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {f.autostartFile()});
    QVERIFY(validate.waitForFinished(20000));
    const QByteArray output = validate.readAll();
    // The exit code means something only after a normal exit, so the status is tested first.
    QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0, output.constData());
    QVERIFY2(output.trimmed().isEmpty(), output.constData());   // not even a hint or warning
}

void SettingsStoreTest::configHomeFallsBackToDotConfig()
{
    SettingsFixture f;
    // The stores were built with the variable set, yet the files are expected under .config below:
    // the folder has to be looked up at the time of use, not kept from construction.
    qunsetenv("XDG_CONFIG_HOME");   // the fixture's environment puts it back
    QVERIFY(f.settingsStore.write(songTitle, "bell.wav"));
    QVERIFY(f.autostart.enable("/opt/Frostwick", "/opt"));
    QVERIFY(QFile::exists(f.env.root() + "/.config/The Brindlecove/Frostwick.conf"));
    QVERIFY(QFile::exists(f.env.root() + "/.config/autostart/Frostwick.desktop"));
    QCOMPARE(f.settingsStore.read(songTitle).value_or(QString()), QString("bell.wav"));
}

// Reads give nothing, writes say they failed, and nothing throws or hangs.
void SettingsStoreTest::unusableStoreFailsQuietly()
{
    SettingsFixture f;
    // mkpath makes a folder with the settings file's own name, so the path can be neither read nor
    // replaced as a file.
    QVERIFY(QDir().mkpath(f.settingsFile()));   // a folder where the file belongs
    QVERIFY(!f.settingsStore.write(songTitle, "x.mp3"));
    QCOMPARE(f.settingsStore.read(songTitle).value_or(QString()), QString());
    // Unlike removing a name that is merely absent, which succeeds, this must report failure.
    QVERIFY(!f.settingsStore.remove(songTitle));

    writeFile(f.env.configHome() + "/autostart", "a file where the folder belongs");
    QVERIFY(!f.autostart.enable("/opt/Frostwick", "/opt"));
    QCOMPARE(f.autostart.program().value_or(QString()), QString());

    // A file where the settings folder belongs: nothing can be written below it.
    SettingsFixture g;
    // A second fixture, because the first one's settings path is already blocked in the other way.
    // Here the parent folder cannot be made.
    writeFile(g.env.configHome() + "/The Brindlecove", "not a folder");
    QVERIFY(!g.settingsStore.write(songTitle, "x.mp3"));
    QCOMPARE(g.settingsStore.read(songTitle).value_or(QString()), QString());
}

// No widgets are used, so a QCoreApplication is enough and the tests need no display.
QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settings_registry.moc"
