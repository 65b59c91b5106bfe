// Stored state that a user edited by hand or that went bad on disk, met by
// the real start-up: the real settings file and the real "Schools.txt" in a
// private folder, real message boxes. The program gives the rules' answer or
// a clear message, never crashes, and never loses what it already stored.
//
// The conversions, the settings loader and the list file have their own
// tests for each rule; these run the whole start-up over the files.

#include "FakePageSource.h"
#include "FilePermissions.h"
#include "ProgramRun.h"

#include "SchoolListFile.h"
#include "SettingsTroubleNotice.h"

#include <QDir>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>

namespace {

const QStringList Keys{"Startup", "CheckDelay", "PlaySong", "ShowPopup", "SongLength", "SongTitle"};
const QStringList Defaults{"0", "60", "1", "1", "60", "frostwick.wma"};
// Valid, and unlike the defaults, so a reset shows.
const QStringList Own{"0", "30", "0", "1", "90", "bell.wav"};

const QByteArray ListBytes = "Lincoln Elementary\r\nRiverton High\r\n\r\n";

// The settings file as a user's editor leaves it: one key replaced by the
// raw bytes given.
QByteArray iniWith(const QString &key, const QByteArray &raw)
{
    QByteArray ini = "[General]\n";
    for (int i = 0; i < Keys.size(); ++i)
        ini += Keys[i].toLatin1() + '=' + (Keys[i] == key ? raw : Own[i].toLatin1()) + '\n';
    return ini;
}

QStringList storedSettings()
{
    QSettings s(ProgramRun::settingsFile(), QSettings::IniFormat);
    QStringList out;
    for (const QString &key : Keys)
        out << s.value(key).toString();
    return out;
}

bool prepareSettingsFolder()
{
    return QDir().mkpath(QFileInfo(ProgramRun::settingsFile()).path());
}

QByteArray randomBytes(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

void makeReadOnly(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ExeOwner
                                    | QFileDevice::ExeGroup);
}

void makeWritable(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

FakePageSource *fakePages(std::unique_ptr<PageSource> &slot)
{
    auto pages = std::make_unique<FakePageSource>();
    FakePageSource *raw = pages.get();
    slot = std::move(pages);
    return raw;
}

} // namespace

class DamagedStateTest : public QObject {
    Q_OBJECT
private slots:
    void handEditedSetting_data();
    void handEditedSetting();
    void unusableSettingsStore_data();
    void unusableSettingsStore();
    void handEditedSchoolList_data();
    void handEditedSchoolList();
    void schoolListIsAFolder();
};

void DamagedStateTest::handEditedSetting_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("raw");
    // Empty when the six go back to their defaults; otherwise what each
    // holds after start-up.
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("checkDelaySeconds");
    QTest::addColumn<int>("songLengthSeconds");

    const QStringList reset;
    auto own = [](int index, const QString &value) {
        QStringList s = Own;
        s[index] = value;
        return s;
    };

    QTest::newRow("CheckDelay 32767") << "CheckDelay" << QByteArray("32767") << own(1, "32767") << 32767 << 90;
    QTest::newRow("SongLength 32767") << "SongLength" << QByteArray("32767") << own(4, "32767") << 30 << 32767;
    QTest::newRow("CheckDelay -32768") << "CheckDelay" << QByteArray("-32768") << own(1, "-32768") << -32768 << 90;
    QTest::newRow("CheckDelay 32768") << "CheckDelay" << QByteArray("32768") << reset << 60 << 60;
    QTest::newRow("SongLength -32769") << "SongLength" << QByteArray("-32769") << reset << 60 << 60;
    QTest::newRow("Startup 32767") << "Startup" << QByteArray("32767") << reset << 60 << 60;
    QTest::newRow("CheckDelay 1e3") << "CheckDelay" << QByteArray("1e3") << reset << 60 << 60;
    QTest::newRow("SongLength 0x10") << "SongLength" << QByteArray("0x10") << reset << 60 << 60;
    // QSettings trims unquoted spaces; quoted, they reach the conversion,
    // which allows them.
    QTest::newRow("CheckDelay ' 60 ' quoted") << "CheckDelay" << QByteArray("\" 60 \"") << own(1, " 60 ") << 60 << 90;
    QTest::newRow("CheckDelay empty is filled") << "CheckDelay" << QByteArray() << own(1, "60") << 60 << 90;
    QTest::newRow("SongTitle empty is filled") << "SongTitle" << QByteArray() << own(5, "frostwick.wma") << 30 << 90;
    QTest::newRow("CheckDelay 100 KB number") << "CheckDelay" << "1" + QByteArray(100 * 1024, '0') << reset << 60 << 60;
    QTest::newRow("CheckDelay 100 KB of leading zeros")
        << "CheckDelay" << QByteArray(100 * 1024, '0') + "45" << own(1, QString(100 * 1024, u'0') + "45") << 45 << 90;
    const QString longTitle = QString(100 * 1024, u'x') + ".wav";
    QTest::newRow("SongTitle 100 KB") << "SongTitle" << longTitle.toLatin1() << own(5, longTitle) << 30 << 90;
    // A name is not converted: whatever the bytes read as is kept, and is
    // the song file the program will ask for.
    const QByteArray notText("\x80\xff\x01\xfe.wav");
    QTest::newRow("SongTitle bytes that are not text")
        << "SongTitle" << notText << own(5, QString::fromUtf8(notText)) << 30 << 90;
    QTest::newRow("PlaySong bytes that are not text") << "PlaySong" << QByteArray("\x80\xff\x01\xfe") << reset << 60 << 60;
    QTest::newRow("CheckDelay NUL inside") << "CheckDelay" << QByteArray("4\x00" "5", 3) << reset << 60 << 60;
}

void DamagedStateTest::handEditedSetting()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, raw);
    QFETCH(QStringList, after);
    QFETCH(int, checkDelaySeconds);
    QFETCH(int, songLengthSeconds);

    ProgramRun run;
    QVERIFY(prepareSettingsFolder());
    QVERIFY(writeBytes(ProgramRun::settingsFile(), iniWith(key, raw)));
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), ListBytes));
    std::unique_ptr<PageSource> pages;
    fakePages(pages);
    Program &p = run.make(std::move(pages));

    ModalAnswer unexpected;
    answerNextModal(unexpected, {}, /*timeoutMs=*/0);
    QVERIFY(p.start());
    QVERIFY2(!unexpected.seen, qPrintable(unexpected.text));

    QCOMPARE(storedSettings(), after.isEmpty() ? Defaults : after);
    QCOMPARE(int(p.settings().checkDelaySeconds()), checkDelaySeconds);
    QCOMPARE(int(p.settings().songLengthSeconds()), songLengthSeconds);
    QVERIFY(run.logText().endsWith(Program::greetingText() + u'\n'));
    // The list is neither touched nor lost by whatever the settings did.
    QCOMPARE(p.watchList().allEntries(), (QStringList{"Lincoln Elementary", "Riverton High"}));
    QCOMPARE(readBytes(QStringLiteral("Schools.txt")), ListBytes);
}

void DamagedStateTest::unusableSettingsStore_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("told");
    QTest::newRow("settings file is a folder") << "folder" << true;
    QTest::newRow("settings file is random bytes") << "binary" << false;
    QTest::newRow("read-only file with good values") << "read-only good" << false;
    QTest::newRow("read-only file with a bad value") << "read-only bad" << true;
    QTest::newRow("no file, read-only folder") << "read-only folder" << true;
}

// A store that cannot be read or written: the program runs, on the defaults
// when it must, says so once when it cannot store them, and the list and
// whatever the settings file held stay as they were.
void DamagedStateTest::unusableSettingsStore()
{
    QFETCH(QString, damage);
    QFETCH(bool, told);

    ProgramRun run;
    QVERIFY(prepareSettingsFolder());
    const QString file = ProgramRun::settingsFile();
    const QString folder = QFileInfo(file).path();
    QByteArray before;
    if (damage == u"folder") {
        QVERIFY(QDir().mkpath(file));
    } else if (damage == u"binary") {
        before = randomBytes(64 * 1024, 20240301);
    } else if (damage == u"read-only good") {
        before = iniWith({}, {});
    } else if (damage == u"read-only bad") {
        before = iniWith(QStringLiteral("PlaySong"), "yes");
    }
    if (!before.isEmpty())
        QVERIFY(writeBytes(file, before));
    if (damage.startsWith(u"read-only"))
        makeReadOnly(damage == u"read-only folder" ? folder : file);
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), ListBytes));

    std::unique_ptr<PageSource> pages;
    FakePageSource *page = fakePages(pages);
    Program &p = run.make(std::move(pages));
    ModalAnswer box;
    {
        FilePermissionsEnforced permissions;
        if (damage.startsWith(u"read-only") && !permissions.active())
            QSKIP("file permissions cannot be made to bind here");
        answerNextModal(box, {}, told ? 5000 : 0);
        QVERIFY(p.start());
    }
    makeWritable(folder);
    makeWritable(file);

    QCOMPARE(box.seen, told);
    if (told) {
        QCOMPARE(box.title, SettingsTroubleNotice::title());
        QCOMPARE(box.text, SettingsTroubleNotice::text());
        QCOMPARE(box.icon, int(QMessageBox::Warning));
    }
    const bool ownValues = damage == u"read-only good";
    QCOMPARE(int(p.settings().checkDelaySeconds()), ownValues ? 30 : 60);
    QCOMPARE(int(p.settings().songLengthSeconds()), ownValues ? 90 : 60);
    QCOMPARE(p.options().songTitleText(), ownValues ? QStringLiteral("bell.wav") : QStringLiteral("frostwick.wma"));
    if (damage.startsWith(u"read-only")) {
        QCOMPARE(readBytes(file), before);   // a store that refused writes kept its file
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 before.isEmpty() ? QStringList{} : QStringList{QFileInfo(file).fileName()});
    }
    if (damage == u"binary")
        QCOMPARE(storedSettings(), Defaults);   // the reset wrote a clean file

    QCOMPARE(p.watchList().allEntries(), (QStringList{"Lincoln Elementary", "Riverton High"}));
    QCOMPARE(readBytes(QStringLiteral("Schools.txt")), ListBytes);
    QVERIFY(run.logText().endsWith(Program::greetingText() + u'\n'));

    // The program works on: a check runs and the list still saves.
    page->page = QStringLiteral("<a name=\"A\">A</a> &nbsp; TOP</a>\r\n\r\nRiverton High\r\nRiverton\r\nClosed\r\n6:05 AM\r\n");
    p.checkNow();
    QVERIFY(run.logText().contains(QStringLiteral("] School Status: Closed\n")));
    p.watchList().setSchoolText(QStringLiteral("Oak Hill"));
    p.watchList().addSchoolClicked();
    QCOMPARE(readBytes(QStringLiteral("Schools.txt")), QByteArray("Lincoln Elementary\r\nRiverton High\r\nOak Hill\r\n\r\n"));
}

void DamagedStateTest::handEditedSchoolList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("binary") << randomBytes(64 * 1024, 20240302);
    QTest::newRow("a 1 MB line") << QByteArray("Lincoln Elementary\r\n") + QByteArray(1 << 20, 'x') + "\r\nRiverton High\r\n";
    QTest::newRow("LF and CR LF mixed") << QByteArray("Lincoln Elementary\nRiverton High\r\n\nOak Hill\r\n \n");
    static const char nul[] = "Lincoln\0Elementary\r\n\0\r\nRiverton High";
    QTest::newRow("NUL bytes") << QByteArray(nul, sizeof nul - 1);
}

// Whatever a hand edit left in the file loads, is checked, and survives the
// next save: every entry the program read is written back, in order, and a
// line that is not UTF-8 as its very bytes.
void DamagedStateTest::handEditedSchoolList()
{
    QFETCH(QByteArray, bytes);
    ProgramRun run;
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), bytes));
    std::unique_ptr<PageSource> pages;
    FakePageSource *page = fakePages(pages);
    Program &p = run.make(std::move(pages), /*fakeTime=*/true);
    QVERIFY(p.start());
    const SchoolListFile::Content content = SchoolListFile::read(bytes);
    const QStringList &loaded = content.entries;
    QCOMPARE(p.watchList().allEntries(), loaded);

    page->page = QStringLiteral("<a name=\"A\">A</a> &nbsp; TOP</a>\r\n\r\nRiverton High\r\nRiverton\r\nClosed\r\n6:05 AM\r\n");
    p.checkNow();
    int placeholders = 0;
    for (const QString &entry : loaded)
        placeholders += entry == u" " ? 1 : 0;
    QCOMPARE(page->calls(), int(loaded.size()) - placeholders);   // one download per school
    if (loaded.contains(QStringLiteral("Riverton High")))
        QVERIFY(run.logText().contains(QStringLiteral("] School Status: Closed\n")));

    p.watchList().setSchoolText(QStringLiteral("Oak Hill School"));
    p.watchList().addSchoolClicked();
    // Lines that are not UTF-8 go back as the bytes they were.
    QCOMPARE(readBytes(QStringLiteral("Schools.txt")),
             SchoolListFile::serialise(loaded + QStringList{"Oak Hill School"}, content.eightBitLines));
    const QByteArray saved = readBytes(QStringLiteral("Schools.txt"));
    for (const QByteArray &line : content.eightBitLines)
        QVERIFY(saved.contains(line + "\r\n") && bytes.contains(line));
    QCOMPARE(SchoolListFile().load(), std::optional<QStringList>(loaded + QStringList{"Oak Hill School"}));
}

// A folder where the list should be: the user is told, the program ends, and
// neither the folder nor the stored settings are harmed.
void DamagedStateTest::schoolListIsAFolder()
{
    ProgramRun run;
    QVERIFY(prepareSettingsFolder());
    const QByteArray settings = iniWith({}, {});
    QVERIFY(writeBytes(ProgramRun::settingsFile(), settings));
    QVERIFY(QDir().mkdir(QStringLiteral("Schools.txt")));
    QVERIFY(writeBytes(QStringLiteral("Schools.txt/keep"), "kept"));
    std::unique_ptr<PageSource> pages;
    fakePages(pages);
    Program &p = run.make(std::move(pages));

    ModalAnswer box;
    answerNextModal(box);
    QVERIFY(!p.start());
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.text, QStringLiteral("Error loading school list."));
    QCOMPARE(box.icon, int(QMessageBox::Critical));

    QVERIFY(QFileInfo(QStringLiteral("Schools.txt")).isDir());
    QCOMPARE(readBytes(QStringLiteral("Schools.txt/keep")), QByteArray("kept"));
    QCOMPARE(storedSettings(), Own);
    QVERIFY(!p.checkTimer().isActive());
}

QTEST_MAIN(DamagedStateTest)
#include "tst_damaged_state.moc"
