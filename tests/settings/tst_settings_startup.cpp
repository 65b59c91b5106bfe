#include "SettingsFixture.h"

#include "AutostartEntry.h"

#include <QProcess>
#include <QTest>

namespace {

QString autostartProgram(const SettingsFixture &f)
{
    return AutostartEntry(f.autostartFile()).read().value_or(QString());
}

QString autostartFolder(const SettingsFixture &f)
{
    return AutostartEntry(f.autostartFile()).readWorkingFolder().value_or(QString());
}

} // namespace

class SettingsStartupTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartStoresDefaults();
    void unconvertibleValueResetsAllSix_data();
    void unconvertibleValueResetsAllSix();
    void blanksAreFilledAndTheRestKept();
    void storedDelayIsRoundedHalfToEven_data();
    void storedDelayIsRoundedHalfToEven();
    void startupOneRewritesEntryForMovedProgram();
    void startByHandElsewhereKeepsTheLogOnFolder();
    void startupOneWithBadValueRemovesEntryAgain();
    void startupTwoClearsTheBox();
    void clearingWithoutEntryWritesZeroSilently();
    void unusableStoreRunsOnBuiltInDefaults_data();
    void unusableStoreRunsOnBuiltInDefaults();
    void invalidSettingsFileIsReplacedByDefaults();
};

void SettingsStartupTest::firstStartStoresDefaults()
{
    SettingsFixture f;
    QVERIFY(!f.loader.loadSettings());   // nothing stored: the first conversion fails
    QVERIFY(f.loader.recoverWithDefaults());

    QCOMPARE(f.storedAll(), SettingsFixture::defaults());
    QVERIFY(!QFile::exists(f.autostartFile()));
    QCOMPARE(f.startup.state(), 0);
    QCOMPARE(f.inEffect.checkDelaySeconds(), qint16(60));
    QCOMPARE(f.inEffect.songLengthSeconds(), qint16(60));
    QVERIFY(f.options.isCreated());
    QVERIFY(!f.options.isShown());
    QCOMPARE(f.options.fields().caption, QString("Frostwick Program Options"));
    QCOMPARE(f.options.playSongState(), 1);
    QCOMPARE(f.options.showPopupState(), 1);
    QCOMPARE(f.options.songTitleText(), QString("frostwick.wma"));
    QVERIFY(f.messages.shown.empty());

    // The second start reads what the first stored.
    const QStringList stored = f.storedAll();
    SettingsFixture again;   // its own config folder from here on
    again.storeAll(stored);
    QVERIFY(again.loader.loadSettings());
}

void SettingsStartupTest::unconvertibleValueResetsAllSix_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("PlaySong yes") << QStringList{"0", "30", "yes", "0", "90", "bell.wav"};
    QTest::newRow("SongLength abc") << QStringList{"0", "30", "0", "0", "abc", "bell.wav"};
    QTest::newRow("ShowPopup 3") << QStringList{"0", "30", "0", "3", "90", "bell.wav"};
    QTest::newRow("Startup x") << QStringList{"x", "30", "0", "0", "90", "bell.wav"};
    QTest::newRow("CheckDelay out of range") << QStringList{"0", "40000", "0", "0", "90", "bell.wav"};
    QTest::newRow("CheckDelay 1e3") << QStringList{"0", "1e3", "0", "0", "90", "bell.wav"};
}

void SettingsStartupTest::unconvertibleValueResetsAllSix()
{
    QFETCH(QStringList, stored);
    SettingsFixture f;
    f.storeAll(stored);
    f.startUp();
    QCOMPARE(f.storedAll(), SettingsFixture::defaults());
    QCOMPARE(f.options.fields().checkDelayText, QString("60"));
    QCOMPARE(f.options.fields().playSongState, 1);
    QCOMPARE(f.options.fields().songTitleText, QString("frostwick.wma"));
    QCOMPARE(f.inEffect.checkDelaySeconds(), qint16(60));
    QCOMPARE(f.inEffect.songLengthSeconds(), qint16(60));
    QVERIFY(f.messages.shown.empty());
}

void SettingsStartupTest::blanksAreFilledAndTheRestKept()
{
    SettingsFixture f;
    f.storeAll({"0", " ", "0", "0", "", " "});
    QVERIFY(f.loader.loadSettings());
    QCOMPARE(f.storedAll(), (QStringList{"0", "60", "0", "0", "60", "frostwick.wma"}));
    QCOMPARE(f.options.fields().checkDelayText, QString("60"));
    QCOMPARE(f.options.fields().songLengthText, QString("60"));
    QCOMPARE(f.options.fields().playSongState, 0);
    QCOMPARE(f.inEffect.checkDelaySeconds(), qint16(60));

    // Two spaces are not a blank: they reach the conversion, which fails.
    SettingsFixture g;
    g.storeAll({"0", "  ", "0", "0", "90", "bell.wav"});
    QVERIFY(!g.loader.loadSettings());
}

void SettingsStartupTest::storedDelayIsRoundedHalfToEven_data()
{
    QTest::addColumn<QString>("checkDelay");
    QTest::addColumn<int>("seconds");
    QTest::newRow("45.5") << "45.5" << 46;
    QTest::newRow("44.5") << "44.5" << 44;
    QTest::newRow(" 30 ") << " 30 " << 30;
}

void SettingsStartupTest::storedDelayIsRoundedHalfToEven()
{
    QFETCH(QString, checkDelay);
    QFETCH(int, seconds);
    SettingsFixture f;
    f.storeAll({"0", checkDelay, "1", "1", "75.5", "bell.wav"});
    QVERIFY(f.loader.loadSettings());
    QCOMPARE(int(f.inEffect.checkDelaySeconds()), seconds);
    QCOMPARE(int(f.inEffect.songLengthSeconds()), 76);
    QCOMPARE(f.stored(StoredSettings::CheckDelay), checkDelay);   // the text stays as stored
}

void SettingsStartupTest::startupOneRewritesEntryForMovedProgram()
{
    SettingsFixture before(QStringLiteral("/old place/Frostwick"));
    before.storeAll({"0", "30", "1", "1", "60", "bell.wav"});
    before.startup.click();
    QCOMPARE(autostartProgram(before), QString("/old place/Frostwick"));
    const QStringList stored = before.storedAll();

    // The same settings seen by the program started from another folder.
    SettingsFixture after(QStringLiteral("/new place/bin/Frostwick"));
    QDir().mkpath(after.env.configHome() + "/autostart");
    QVERIFY(QFile::copy(before.autostartFile(), after.autostartFile()));
    after.storeAll(stored);
    after.forgetLog();
    after.startUp();

    QVERIFY(after.startup.isChecked());
    QCOMPARE(autostartProgram(after), QString("/new place/bin/Frostwick"));
    QCOMPARE(after.startupLog(), (QStringList{"write Run=/new place/bin/Frostwick", "write Startup=1"}));
    QCOMPARE(after.stored(StoredSettings::CheckDelay), QString("30"));
    // A start by hand in another folder keeps the log-on's school list where
    // the box was ticked; only a tick chooses the folder.
    QCOMPARE(autostartFolder(after), QString("/old place"));
    after.startup.click();
    after.startup.click();
    QCOMPARE(autostartFolder(after), QString("/new place/bin"));

    // An entry naming no folder (written by hand) gets the one the program runs in.
    after.startup.setState(0);
    writeFile(after.autostartFile(), AutostartEntry::desktopEntryText("/opt/Frostwick", QString()).toUtf8());
    after.startup.setState(1);
    QCOMPARE(autostartFolder(after), QString("/new place/bin"));
}

// The real program, ticked in one folder and then started by hand in another.
void SettingsStartupTest::startByHandElsewhereKeepsTheLogOnFolder()
{
    SettingsFixture f;
    const QString listA = f.env.root() + QStringLiteral("/list A");
    const QString listB = f.env.root() + QStringLiteral("/list B");
    for (const QString &folder : {listA, listB})
        writeFile(folder + QStringLiteral("/Schools.txt"), "Lincoln Elementary\r\n");
    f.storeAll({"1", "60", "0", "0", "60", "frostwick.wma"});
    QVERIFY(f.autostart.enable(QStringLiteral("/an older copy/Frostwick"), listA));
    const QString runtime = f.env.root() + QStringLiteral("/runtime");
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // No session bus: no tray, no notifications, nothing of the desktop's touched.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + runtime + QStringLiteral("/none"));
    // Nothing answers there; the first check is a minute away anyway.
    env.insert(QStringLiteral("FROSTWICK_CLOSINGS_URL"), QStringLiteral("http://127.0.0.1:9/closings/index.html"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(listB);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral("timeout"), {"-k", "5", "60", FROSTWICK_PROGRAM});
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(autostartProgram(f), QString(FROSTWICK_PROGRAM), 30000);
    const bool ran = program.state() == QProcess::Running;
    program.terminate();
    program.waitForFinished(15000);
    QVERIFY2(ran, "the program ended before it renewed the entry");
    QCOMPARE(autostartFolder(f), listA);
}

// The box is checked by the first reading, so the entry is written; the
// options then fail to load, the defaults come back, and the second reading
// clears the box, whose click action removes the entry again.
void SettingsStartupTest::startupOneWithBadValueRemovesEntryAgain()
{
    SettingsFixture f;
    f.storeAll({"1", "30", "yes", "1", "60", "bell.wav"});
    f.forgetLog();
    f.startUp();

    QCOMPARE(f.startupLog(),
             (QStringList{"write Run=/opt/Frost wick/Frostwick", "write Startup=1", "write Startup=0",
                          "delete Run", "write Startup=0"}));
    QVERIFY(!QFile::exists(f.autostartFile()));
    QCOMPARE(f.startup.state(), 0);
    QCOMPARE(f.storedAll(), SettingsFixture::defaults());
}

// A dimmed box counts as not checked: its click action removes the entry and
// stores "0"; the second reading then clears it and runs the action again.
void SettingsStartupTest::startupTwoClearsTheBox()
{
    SettingsFixture f;
    f.storeAll({"2", "30", "1", "0", "90", "bell.wav"});
    writeFile(f.autostartFile(), AutostartEntry::desktopEntryText("/opt/Frostwick", QString()).toUtf8());
    f.forgetLog();
    QVERIFY(f.loader.loadSettings());

    QCOMPARE(f.startupLog(),
             (QStringList{"delete Run", "write Startup=0", "delete Run", "write Startup=0"}));
    QCOMPARE(f.startup.state(), 0);
    QVERIFY(!f.startup.isChecked());
    QVERIFY(!QFile::exists(f.autostartFile()));
    QCOMPARE(f.storedAll(), (QStringList{"0", "30", "1", "0", "90", "bell.wav"}));
}

void SettingsStartupTest::clearingWithoutEntryWritesZeroSilently()
{
    SettingsFixture f;
    f.storeAll({"1", "60", "1", "1", "60", "frostwick.wma"});
    QVERIFY(f.loader.loadSettings());
    QVERIFY(QFile::remove(f.autostartFile()));   // removed behind the program's back
    f.forgetLog();

    f.startup.click();
    QCOMPARE(f.startup.state(), 0);
    QCOMPARE(f.startupLog(), (QStringList{"delete Run", "write Startup=0"}));
    QCOMPARE(f.stored(StoredSettings::Startup), QString("0"));
    QVERIFY(f.messages.shown.empty());

    // And a click back on writes the entry with the program's path.
    f.startup.click();
    QCOMPARE(f.stored(StoredSettings::Startup), QString("1"));
    QCOMPARE(autostartProgram(f), QString("/opt/Frost wick/Frostwick"));
}

void SettingsStartupTest::unusableStoreRunsOnBuiltInDefaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("settings file is a folder") << "folder";
    QTest::newRow("settings folder is a file") << "file";
}

// Nothing can be read or stored: the program still starts, on the built-in
// defaults, and says so once.
void SettingsStartupTest::unusableStoreRunsOnBuiltInDefaults()
{
    QFETCH(QString, kind);
    SettingsFixture f;
    if (kind == "folder")
        QVERIFY(QDir().mkpath(f.settingsFile()));
    else
        writeFile(f.env.configHome() + "/The Brindlecove", "not a folder");

    QVERIFY(!f.loader.loadSettings());
    QVERIFY(!f.loader.recoverWithDefaults());

    QCOMPARE(f.startup.state(), 0);
    QCOMPARE(f.inEffect.checkDelaySeconds(), qint16(60));
    QCOMPARE(f.inEffect.songLengthSeconds(), qint16(60));
    QCOMPARE(f.options.playSongState(), 1);
    QCOMPARE(f.options.showPopupState(), 1);
    QCOMPARE(f.options.songTitleText(), QString("frostwick.wma"));
    QCOMPARE(f.options.checkDelayText(), QString("60"));
    QCOMPARE(f.messages.shown.size(), size_t(1));
    QCOMPARE(f.messages.shown.front().kind, QString("warning"));
    QCOMPARE(f.messages.shown.front().text, SettingsTroubleNotice::text());

    // The options window closed and opened again meets the same store: the
    // same defaults, and no second message.
    f.options.destroy();
    f.options.show();
    QCOMPARE(f.options.fields().songLengthText, QString("60"));
    QCOMPARE(f.options.fields().showPopupState, 1);
    QCOMPARE(f.messages.shown.size(), size_t(1));

    // Edits still work for this run, even though they cannot be kept.
    f.options.setCheckDelayText("20");
    QVERIFY(f.options.accept());
    QCOMPARE(f.inEffect.checkDelaySeconds(), qint16(20));
}

// QSettings can still rewrite a file it could not fully parse, so the reset
// to the defaults repairs it.
void SettingsStartupTest::invalidSettingsFileIsReplacedByDefaults()
{
    SettingsFixture f;
    writeFile(f.settingsFile(), "[General\nStartup=1\n\x01\x02\xff\n[[\nCheckDelay=30\n");
    f.startUp();
    QCOMPARE(f.storedAll(), SettingsFixture::defaults());
    QCOMPARE(f.inEffect.checkDelaySeconds(), qint16(60));
    QVERIFY(f.messages.shown.empty());
}

QTEST_GUILESS_MAIN(SettingsStartupTest)
#include "tst_settings_startup.moc"
