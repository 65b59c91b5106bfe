#include "SettingsFixture.h"

#include <QSignalSpy>
#include <QTest>

class SettingsSchemaTest : public QObject {
    Q_OBJECT
private slots:
    void tableGivesDefaultsAndRanges_data();
    void tableGivesDefaultsAndRanges();
    void handEditedValueAtStart_data();
    void handEditedValueAtStart();
    void closeTakesTheDraftInOneChange();
    void closeBoxLeavesTheSettingsInEffect();
};

namespace {
const QStringList Own{"0", "30", "1", "1", "90", "bell.wav"};
}

void SettingsSchemaTest::tableGivesDefaultsAndRanges_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("delay 9") << 1 << "9" << false;
    QTest::newRow("delay 9.01") << 1 << "9.01" << true;
    QTest::newRow("delay 60.99") << 1 << "60.99" << true;
    QTest::newRow("delay 61") << 1 << "61" << false;
    QTest::newRow("length 500") << 4 << "500" << true;
    QTest::newRow("length 500.01") << 4 << "500.01" << false;
    QTest::newRow("song .Mp3") << 5 << "a.Mp3" << true;
    QTest::newRow("song .ogg") << 5 << "a.ogg" << false;
    QTest::newRow("a box is never typed") << 2 << "1" << false;
}

// A fresh start stores the table's defaults and puts them in effect; the
// options window takes a typed value by the row's kind and range.
void SettingsSchemaTest::tableGivesDefaultsAndRanges()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(StoredSettings::accepts(StoredSettings::table[row], text), accepted);

    SettingsFixture f;
    f.startUp();
    QStringList names;
    for (const StoredSetting &setting : StoredSettings::table)
        names << QLatin1String(setting.name);
    QCOMPARE(names, (QStringList{"Startup", "CheckDelay", "PlaySong", "ShowPopup", "SongLength", "SongTitle"}));
    QCOMPARE(f.storedAll(), SettingsFixture::defaults());
    const CheckSettings &read = f.inEffect;
    QCOMPARE(read.checkDelaySeconds(), qint16(60));
    QCOMPARE(read.songLengthSeconds(), qint16(60));
    QVERIFY(read.playSong());
    QVERIFY(read.showPopup());
    QCOMPARE(read.songFileName(), QString("frostwick.wma"));
}

void SettingsSchemaTest::handEditedValueAtStart_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("recovered");   // all six back to the defaults
    QTest::addColumn<int>("lengthSeconds");
    QTest::addColumn<bool>("showPopup");
    QTest::newRow("delay not a number") << 1 << "abc" << true << 60 << true;
    QTest::newRow("delay past 16 bits") << 1 << "40000" << true << 60 << true;
    QTest::newRow("box state 7") << 2 << "7" << true << 60 << true;
    // The ranges are the options window's: a hand-edited number that fits stays.
    QTest::newRow("length out of range") << 4 << "30000" << false << 30000 << true;
    // A dimmed box counts as not checked, and its click action stores "0".
    QTest::newRow("popup dimmed") << 3 << "2" << false << 90 << false;
}

void SettingsSchemaTest::handEditedValueAtStart()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(bool, recovered);
    QFETCH(int, lengthSeconds);
    QFETCH(bool, showPopup);
    SettingsFixture f;
    QStringList stored = Own;
    stored[row] = text;
    f.storeAll(stored);
    f.startUp();

    QCOMPARE(int(f.inEffect.songLengthSeconds()), lengthSeconds);
    QCOMPARE(f.inEffect.showPopup(), showPopup);
    QCOMPARE(f.inEffect.checkDelaySeconds(), qint16(recovered ? 60 : 30));
    QCOMPARE(f.inEffect.songFileName(), recovered ? QString("frostwick.wma") : QString("bell.wav"));
    if (recovered)
        QCOMPARE(f.storedAll(), SettingsFixture::defaults());
    else if (!showPopup)
        QCOMPARE(f.stored(StoredSettings::ShowPopup), QString("0"));
    QVERIFY(f.messages.shown.empty());   // a recovery that worked is silent
}

// The numbers wait for Close, which puts the whole draft in effect with one
// change; a box and the song file name are in effect as they change.
void SettingsSchemaTest::closeTakesTheDraftInOneChange()
{
    SettingsFixture f;
    f.storeAll(Own);
    f.startUp();
    QSignalSpy changed(&f.inEffect, &Settings::changed);
    f.options.show();
    f.options.setCheckDelayText("45");
    f.options.setSongLengthText("120");
    QCOMPARE(changed.size(), 0);
    QCOMPARE(f.inEffect.checkDelaySeconds(), qint16(30));

    f.options.setSongTitleText("new.mp3");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(f.inEffect.songFileName(), QString("new.mp3"));
    f.options.setPlaySongState(0);
    QCOMPARE(changed.size(), 2);
    QVERIFY(!f.inEffect.playSong());
    QCOMPARE(f.stored(StoredSettings::PlaySong), QString("0"));

    changed.clear();
    QVERIFY(f.options.accept());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(f.inEffect.checkDelaySeconds(), qint16(45));
    QCOMPARE(f.inEffect.songLengthSeconds(), qint16(120));

    changed.clear();
    f.options.show();
    f.options.setCheckDelayText("20");
    f.options.setSongLengthText("5");
    QVERIFY(!f.options.accept());
    QCOMPARE(changed.size(), 0);
    QCOMPARE(f.inEffect.checkDelaySeconds(), qint16(45));
    QCOMPARE(f.stored(StoredSettings::CheckDelay), QString("20"));   // each check that passed stored its field
}

void SettingsSchemaTest::closeBoxLeavesTheSettingsInEffect()
{
    SettingsFixture f;
    f.storeAll(Own);
    f.startUp();
    f.options.show();
    f.options.setCheckDelayText("45");
    f.options.setSongTitleText("new.mp3");
    QSignalSpy changed(&f.inEffect, &Settings::changed);

    f.options.destroy();
    QCOMPARE(changed.size(), 1);   // the song file name goes back
    QCOMPARE(f.inEffect.songFileName(), QString("bell.wav"));
    QCOMPARE(f.inEffect.checkDelaySeconds(), qint16(30));
    QVERIFY(f.inEffect.playSong());
    QCOMPARE(f.storedAll(), Own);

    // Opened again, the window loads the stored values, which are the ones in effect.
    f.options.show();
    QCOMPARE(f.options.fields().songTitleText, QString("bell.wav"));
    QCOMPARE(changed.size(), 1);
}

QTEST_GUILESS_MAIN(SettingsSchemaTest)
#include "tst_settings_schema.moc"
