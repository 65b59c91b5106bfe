/*
 * Tests the options model without a window: when a field is stored, when a number takes effect,
 * and what the form holds after it is discarded or loaded again. Three states are compared
 * throughout: fields() is the form, stored() is the saved text, and inEffect holds the values in
 * force. A form is created by showing it or by first reading one of its values, and destroy()
 * throws it away, so the next access loads from the store again.
 */
#include "SettingsFixture.h"

#include <QSignalSpy>
#include <QTest>

class SettingsOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void closeChecksInOrder_data();
    void closeChecksInOrder();
    void boxClicksStoreAtOnce();
    void closeBoxLosesEdits();
    void firstFieldAccessLoadsTheForm();
    void failedLoadOutsideStartUpUsesDefaults();
};

namespace {
// The order follows the order of the checks and must stay so: closeChecksInOrder() uses the value
// as an index into its messages and compares it with > to tell which fields were stored.
enum Outcome { Passes, DelayFails, LengthFails, TitleFails };
}
// Lets Outcome travel through the test table, whose columns are handled by Qt's meta-type system.
// The macro has to stand outside the namespace.
Q_DECLARE_METATYPE(Outcome)

void SettingsOptionsTest::closeChecksInOrder_data()
{
    QTest::addColumn<QString>("delay");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("delaySeconds");   // on a pass
    QTest::addColumn<int>("lengthSeconds");

    QTest::newRow("delay 10") << "10" << "100" << "a.mp3" << Passes << 10 << 100;
    QTest::newRow("delay 60") << "60" << "100" << "a.mp3" << Passes << 60 << 100;
    // The lower limit excludes 9 but takes fractions above it, and the upper one excludes 61 but
    // takes 60.9. The number in effect is rounded: 9.5 gives 10.
    QTest::newRow("delay 9.5") << "9.5" << "100" << "a.mp3" << Passes << 10 << 100;
    QTest::newRow("delay 60.9 takes effect as 61") << "60.9" << "100" << "a.mp3" << Passes << 61 << 100;
    QTest::newRow("delay with spaces") << " 30 " << "100" << "a.mp3" << Passes << 30 << 100;
    // The two zeros in a failing row are fillers, since the seconds are compared only on a pass.
    QTest::newRow("delay 9") << "9" << "100" << "a.mp3" << DelayFails << 0 << 0;
    QTest::newRow("delay 61") << "61" << "100" << "a.mp3" << DelayFails << 0 << 0;
    QTest::newRow("delay abc") << "abc" << "100" << "a.mp3" << DelayFails << 0 << 0;
    QTest::newRow("delay empty") << "" << "100" << "a.mp3" << DelayFails << 0 << 0;
    // Many number parsers read "1e1" as 10, which would be in range; exponent notation is refused
    // all the same.
    QTest::newRow("delay 1e1") << "1e1" << "100" << "a.mp3" << DelayFails << 0 << 0;
    QTest::newRow("length 500") << "30" << "500" << "a.mp3" << Passes << 30 << 500;
    QTest::newRow("length 9.5") << "30" << "9.5" << "a.mp3" << Passes << 30 << 10;
    QTest::newRow("length 501") << "30" << "501" << "a.mp3" << LengthFails << 0 << 0;
    // Unlike the delay, the length has an inclusive upper limit: 500 passes, and a fraction above
    // it does not.
    QTest::newRow("length 500.5") << "30" << "500.5" << "a.mp3" << LengthFails << 0 << 0;
    QTest::newRow("length 9") << "30" << "9" << "a.mp3" << LengthFails << 0 << 0;
    QTest::newRow("length empty") << "30" << "" << "a.mp3" << LengthFails << 0 << 0;
    QTest::newRow("title Alarm.WAV") << "30" << "100" << "Alarm.WAV" << Passes << 30 << 100;
    QTest::newRow("title .wma") << "30" << "100" << "my song.wma" << Passes << 30 << 100;
    // The ending must be one of the accepted ones with its dot, in upper or lower case, and must
    // close the text: "mp3" lacks the dot, and "a.mp3 " ends in a space.
    QTest::newRow("title alarm.mp4") << "30" << "100" << "alarm.mp4" << TitleFails << 0 << 0;
    QTest::newRow("title mp3 without dot") << "30" << "100" << "mp3" << TitleFails << 0 << 0;
    QTest::newRow("title trailing space") << "30" << "100" << "a.mp3 " << TitleFails << 0 << 0;
    QTest::newRow("title empty") << "30" << "100" << "" << TitleFails << 0 << 0;
}

// Each check that passes stores its field as typed before the next runs; the
// first failure shows its message and stops; the integers change only when
// all three pass.
void SettingsOptionsTest::closeChecksInOrder()
{
    QFETCH(QString, delay);
    QFETCH(QString, length);
    QFETCH(QString, title);
    QFETCH(Outcome, outcome);
    QFETCH(int, delaySeconds);
    QFETCH(int, lengthSeconds);

    SettingsFixture f;
    f.startUp();
    f.options.show();
    f.options.setCheckDelayText(delay);
    f.options.setSongLengthText(length);
    f.options.setSongTitleText(title);

    QCOMPARE(f.options.accept(), outcome == Passes);

    // Indexed by Outcome, so the empty entry stands for Passes and is never compared.
    const QString messages[] = {QString(), OptionsModel::checkDelayMessage(), OptionsModel::songLengthMessage(),
                                OptionsModel::songTitleMessage()};
    if (outcome == Passes) {
        QVERIFY(f.messages.shown.empty());
        QVERIFY(!f.options.isShown());
        QCOMPARE(int(f.inEffect.checkDelaySeconds()), delaySeconds);
        QCOMPARE(int(f.inEffect.songLengthSeconds()), lengthSeconds);
    } else {
        QCOMPARE(f.messages.shown.size(), size_t(1));
        QCOMPARE(f.messages.shown.front().kind, QString("information"));
        QCOMPARE(f.messages.shown.front().title, QString("Error - Invalid Input"));
        QCOMPARE(f.messages.shown.front().text, messages[outcome]);
        QVERIFY(f.options.isShown());
        // A refused form stays open with its text untouched, so the user can correct it.
        QCOMPARE(f.options.fields().checkDelayText, delay);   // the user's text stays
        QCOMPARE(f.inEffect.checkDelaySeconds(), qint16(60));
        QCOMPARE(f.inEffect.songLengthSeconds(), qint16(60));
    }
    // A field is stored if the failure came at a later check. With LengthFails (2), 2 > DelayFails
    // (1) holds, so the delay is stored; 2 > LengthFails does not, so the length keeps "60".
    // Passes is 0 and needs its own test.
    const bool delayStored = outcome == Passes || outcome > DelayFails;
    const bool lengthStored = outcome == Passes || outcome > LengthFails;
    // The text is stored exactly as typed, so " 30 " keeps its spaces although 30 takes effect.
    QCOMPARE(f.stored(StoredSettings::CheckDelay), delayStored ? delay : QString("60"));
    QCOMPARE(f.stored(StoredSettings::SongLength), lengthStored ? length : QString("60"));
    QCOMPARE(f.stored(StoredSettings::SongTitle), outcome == Passes ? title : QString("frostwick.wma"));
}

void SettingsOptionsTest::boxClicksStoreAtOnce()
{
    SettingsFixture f;
    f.startUp();
    // Drops what start-up logged, so the comparison below sees only the writes caused by the
    // clicks.
    f.forgetLog();

    f.options.setPlaySongState(0);
    QCOMPARE(f.stored(StoredSettings::PlaySong), QString("0"));
    f.options.setShowPopupState(0);
    f.options.setShowPopupState(0);   // no change, no click
    QCOMPARE(f.journal.log, (QStringList{"write PlaySong=0", "write ShowPopup=0"}));

    f.options.destroy();   // the close box keeps what the clicks stored
    QCOMPARE(f.stored(StoredSettings::PlaySong), QString("0"));
    // The form was destroyed, so this read loads it again; the 0 comes from the store, not from
    // memory.
    QCOMPARE(f.options.playSongState(), 0);
    QCOMPARE(f.options.showPopupState(), 0);

    // A stored "2" shows dimmed and stores "0" through its click action.
    SettingsFixture g;
    // The third value is PlaySong. The loader is called directly here, without the rest of
    // start-up.
    g.storeAll({"0", "60", "2", "1", "60", "a.mp3"});
    QVERIFY(g.loader.loadSettings());
    QCOMPARE(g.options.playSongState(), 0);
    QCOMPARE(g.stored(StoredSettings::PlaySong), QString("0"));
}

void SettingsOptionsTest::closeBoxLosesEdits()
{
    SettingsFixture f;
    // Values unlike the defaults, so a "bell.wav" or "30" found later must come from the store and
    // not from a fallback.
    f.storeAll({"0", "30", "1", "1", "90", "bell.wav"});
    f.startUp();
    f.options.show();
    f.options.setSongTitleText("new song.mp3");
    f.options.setCheckDelayText("45");
    // The check cycle plays what the field says, accepted or not.
    QCOMPARE(f.options.songTitleText(), QString("new song.mp3"));

    // Created after show(), so the one signal counted is the window being hidden by destroy().
    QSignalSpy shown(&f.options, &OptionsModel::shownChanged);
    f.options.destroy();
    QCOMPARE(shown.size(), 1);
    QVERIFY(!f.options.isCreated());
    // fields() looks at the form without loading it, so it is empty here. This check has to come
    // before songTitleText() below, which loads the form again.
    QCOMPARE(f.options.fields().songTitleText, QString());
    QCOMPARE(f.stored(StoredSettings::SongTitle), QString("bell.wav"));

    QCOMPARE(f.options.songTitleText(), QString("bell.wav"));
    QVERIFY(f.options.isCreated());
    // Loading by reading a value creates the form but does not show it.
    QVERIFY(!f.options.isShown());
    QCOMPARE(f.options.fields().checkDelayText, QString("30"));
    QCOMPARE(f.inEffect.checkDelaySeconds(), qint16(30));
}

// Whatever touches the options first brings them in from the store, blank
// filling included; a second touch does not load again.
void SettingsOptionsTest::firstFieldAccessLoadsTheForm()
{
    SettingsFixture f;
    // There is no startUp() here, so the first read below has to trigger the load. The length is
    // empty and the title is one space; both count as blank and get their defaults.
    f.storeAll({"0", "30", "0", "1", "", " "});
    QVERIFY(!f.options.isCreated());
    QCOMPARE(f.options.playSongState(), 0);
    QVERIFY(f.options.isCreated());
    QCOMPARE(f.options.fields().caption, QString("Frostwick Program Options"));
    QCOMPARE(f.options.fields().songLengthText, QString("60"));
    QCOMPARE(f.options.fields().songTitleText, QString("frostwick.wma"));
    QCOMPARE(f.stored(StoredSettings::SongTitle), QString("frostwick.wma"));

    f.forgetLog();
    // Changes the store behind the loaded form. The form keeps its old title, which shows that the
    // second read did not load again.
    f.store(StoredSettings::SongTitle, "changed.wav");
    QCOMPARE(f.options.songTitleText(), QString("frostwick.wma"));
    QVERIFY(f.messages.shown.empty());
}

// After a good start the store turns bad: the options window, opened anew,
// falls back to the defaults and says so once instead of failing.
void SettingsOptionsTest::failedLoadOutsideStartUpUsesDefaults()
{
    SettingsFixture f;
    f.storeAll({"0", "30", "0", "0", "90", "bell.wav"});
    f.startUp();
    f.options.destroy();
    // Not a box state, so the next load fails as a whole: the form gets the default delay of 60
    // although the stored "30" is still good.
    f.store(StoredSettings::ShowPopup, "yes");

    f.options.show();
    QVERIFY(f.options.isShown());
    QCOMPARE(f.options.fields().checkDelayText, QString("60"));
    QCOMPARE(f.options.fields().playSongState, 1);
    QCOMPARE(f.options.fields().songTitleText, QString("frostwick.wma"));
    QCOMPARE(f.messages.shown.size(), size_t(1));
    QCOMPARE(f.messages.shown.front().kind, QString("warning"));
    QCOMPARE(f.stored(StoredSettings::ShowPopup), QString("yes"));   // memory only

    // The next read fails to load once more and uses the defaults again, but the count of messages
    // stays at one.
    f.options.destroy();
    QCOMPARE(f.options.showPopupState(), 1);
    QCOMPARE(f.messages.shown.size(), size_t(1));
    // The integers in force are not touched by a load.
    QCOMPARE(f.inEffect.checkDelaySeconds(), qint16(30));
}

// Needs no GUI application object, because these tests create no widgets.
QTEST_GUILESS_MAIN(SettingsOptionsTest)
#include "tst_settings_options.moc"
