// The play-a-song box cleared while the song plays, in the whole program with
// the real player and the real sound server (the null sink of
// tests/support/desktop-session): the song plays on to its stop tick, as
// every song does, and only the next news stays silent.

#include "AlertFakes.h"
#include "ComponentTest.h"
#include "FakePageSource.h"
#include "SoundServer.h"
#include "TestEnvironment.h"

#include "Program.h"
#include "MainWindow.h"
#include "QtMediaPlayer.h"
#include "XdgPaths.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace SoundServer;

namespace {

QString page(const QString &status)
{
    return QStringLiteral("<html>\r\n<a name=\"A\">A</a> &nbsp; TOP</a>\r\n\r\n"
                          "<div class=\"large\">Lincoln Elementary</div><div class=\"small\">Riverton</div>"
                          "<div class=\"medium\">%1</div><div class=\"small\">6:05 AM</div>\r\n</html>\r\n")
        .arg(status);
}

QString storedPlaySong()
{
    QSettings s(XdgPaths::configHome() + QStringLiteral("/The Brindlecove/Frostwick.conf"), QSettings::IniFormat);
    return s.value(QStringLiteral("PlaySong")).toString();
}

QCheckBox *playSongBox()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *box = window->findChild<QCheckBox *>(QStringLiteral("chkPlaySong")); box && window->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

class SongBoxTest : public ComponentTest {
    Q_OBJECT
private slots:
    void initTestCase();
    void clearingTheBoxLetsTheSongPlayOn();
};

void SongBoxTest::initTestCase()
{
    const QString problem = soundServerProblem();
    FROSTWICK_REQUIRE_COMPONENT(problem.isEmpty(), problem);
    QVERIFY(ourStreams().isEmpty());
}

void SongBoxTest::clearingTheBoxLetsTheSongPlayOn()
{
    IsolatedEnvironment env;
    QFile list(QStringLiteral("Schools.txt"));
    QVERIFY(list.open(QIODevice::WriteOnly) && list.write("Lincoln Elementary\r\n\r\n") > 0);
    list.close();

    ProgramServices services;
    auto pages = std::make_unique<FakePageSource>();
    FakePageSource &source = *pages;
    services.pages = std::move(pages);
    services.trayIcon = std::make_unique<RecordingTrayIcon>();
    auto player = std::make_unique<QtMediaPlayer>();
    QtMediaPlayer &realPlayer = *player;
    services.player = std::move(player);
    // The song shipped with the program, as the build lays it out.
    services.programFolder = [] { return QStringLiteral(FROSTWICK_PROGRAM_DIR); };
    Program program(std::move(services));
    QVERIFY(program.start());
    program.window().show();
    program.sendToTray();
    QVERIFY(program.tray().inTray());

    // News while in the tray: the song starts (then the five-second pause).
    source.page = page(QStringLiteral("Closed"));
    program.checkNow();
    QTRY_VERIFY_WITH_TIMEOUT(onePlayingStream(), 15000);
    QVERIFY2(!realPlayer.hasError(), qPrintable(realPlayer.lastError()));
    QVERIFY(program.song().songPlaying());

    // File > Options, and the box cleared with a click: stored at once.
    program.window().findChild<QAction *>(QStringLiteral("Options"))->trigger();
    QCheckBox *box = nullptr;
    QTRY_VERIFY((box = playSongBox()) != nullptr);
    QVERIFY(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!box->isChecked());
    QCOMPARE(storedPlaySong(), QStringLiteral("0"));

    // The song goes on: its stream stays, playing, over several seconds.
    const qint16 ticksBefore = program.song().songTicks();
    for (int look = 0; look < 6; ++look) {
        QTest::qWait(500);
        QVERIFY2(onePlayingStream(), "the song stopped when the box was cleared");
    }
    QVERIFY(program.song().songPlaying());
    QVERIFY(program.song().stopTimerActive());
    QVERIFY(program.song().songTicks() > ticksBefore);   // still counting towards its end

    // Its stop tick still ends it, and lets go of the stream.
    while (program.song().songPlaying())
        program.song().stopTimerTick();
    QTRY_VERIFY_WITH_TIMEOUT(ourStreams().isEmpty(), 15000);

    // The next news finds the box cleared: no song.
    source.page = page(QStringLiteral("Delayed 2 Hours"));
    program.checkNow();
    QVERIFY(!program.song().songPlaying());
    QTest::qWait(1000);
    QVERIFY(ourStreams().isEmpty());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Frostwick"));
    QApplication::setOrganizationName(QStringLiteral("The Brindlecove"));
    SongBoxTest test;
    return test.exitCode(QTest::qExec(&test, argc, argv));
}

#include "tst_song_box.moc"
