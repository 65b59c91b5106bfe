// The song through the real player into a real sound server: the null sink
// "test_sink" of tests/support/desktop-session. Its stream is watched with
// pactl, picked out by this process's id.

#include "AlertFakes.h"
#include "ComponentTest.h"
#include "RecordingAlerts.h"
#include "DesktopProcess.h"
#include "SoundServer.h"

#include "SongAlert.h"
#include "QtMediaPlayer.h"
#include "OnDemandMediaPlayer.h"
#include "CheckSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace SoundServer;

class SongAudioTest : public ComponentTest {
    Q_OBJECT
private slots:
    void initTestCase();
    void songPlaysIntoSinkUntilStopTick_data();
    void songPlaysIntoSinkUntilStopTick();
    void unplayableFileStillFollowsFlagRules_data();
    void unplayableFileStillFollowsFlagRules();
};

void SongAudioTest::initTestCase()
{
    const QString problem = soundServerProblem();
    FROSTWICK_REQUIRE_COMPONENT(problem.isEmpty(), problem);
    QVERIFY(ourStreams().isEmpty());
}

void SongAudioTest::songPlaysIntoSinkUntilStopTick_data()
{
    QTest::addColumn<bool>("throughModule");
    QTest::newRow("player") << false;
    // As the program plays it: the media module beside the program, loaded
    // at the first song.
    QTest::newRow("player module") << true;
}

void SongAudioTest::songPlaysIntoSinkUntilStopTick()
{
    QFETCH(bool, throughModule);
    // The song (and the media module) as the build lays them out next to the program.
    const QString programDir = QStringLiteral(FROSTWICK_PROGRAM_DIR);
    QVERIFY(QFile::exists(programDir + QStringLiteral("/frostwick.wma")));
    std::unique_ptr<MediaPlayer> player;
    if (throughModule)
        player = std::make_unique<OnDemandMediaPlayer>(QStringList{programDir});
    else
        player = std::make_unique<QtMediaPlayer>();
    FakeCheckSettings settings;
    settings.lengthSeconds = 60;
    SongAlert song(*player, settings, [&] { return programDir; });

    song.startSong();

    QTRY_VERIFY_WITH_TIMEOUT(onePlayingStream(), 15000);
    if (auto *direct = dynamic_cast<QtMediaPlayer *>(player.get()))
        QVERIFY2(!direct->hasError(), qPrintable(direct->lastError()));
    QVERIFY(song.songPlaying());

    // The tick that ends the song lets go of the stream, not just pauses it.
    settings.lengthSeconds = 0;
    song.stopTimerTick();
    QVERIFY(!song.songPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(ourStreams().isEmpty(), 15000);

    // The next song plays again from the start.
    song.startSong();
    QTRY_VERIFY_WITH_TIMEOUT(onePlayingStream(), 15000);
    song.stopTimerTick();
    QTRY_VERIFY_WITH_TIMEOUT(ourStreams().isEmpty(), 15000);
}

void SongAudioTest::unplayableFileStillFollowsFlagRules_data()
{
    QTest::addColumn<QByteArray>("content");   // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a song") << QByteArray("this is not sound at all\n").repeated(200);
}

void SongAudioTest::unplayableFileStillFollowsFlagRules()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    if (!content.isEmpty()) {
        QFile f(dir.filePath(QStringLiteral("frostwick.wma")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QtMediaPlayer player;
    FakeCheckSettings settings;
    settings.lengthSeconds = 3;
    SongAlert song(player, settings, [&] { return dir.path(); });

    song.startSong();

    QTRY_VERIFY_WITH_TIMEOUT(player.hasError(), 15000);
    QVERIFY(ourStreams().isEmpty());
    QVERIFY(song.songPlaying());
    QVERIFY(song.stopTimerActive());
    for (int tick = 1; tick <= 3; ++tick)
        song.stopTimerTick();
    QVERIFY(song.songPlaying());
    song.stopTimerTick();
    QVERIFY(!song.songPlaying());
    QVERIFY(!song.stopTimerActive());
    QCOMPARE(song.songTicks(), qint16(0));
}

FROSTWICK_COMPONENT_TEST_MAIN_GUILESS(SongAudioTest)
#include "tst_song_audio.moc"
