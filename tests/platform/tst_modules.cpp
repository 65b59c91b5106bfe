// The song player as the program gets it: from a module loaded at its first
// use. A module that is missing, broken or reachable only through the working
// folder must leave the program running, with silence for a song.

#include "OnDemandMediaPlayer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Where the build puts the modules, beside the program.
QString moduleFolder() { return QStringLiteral(FROSTWICK_MODULE_DIR); }

} // namespace

class ModulesTest : public QObject {
    Q_OBJECT
private slots:
    void playerLoadsAtFirstSongNotAtStop();
    void unusableModulesGiveNothing_data();
    void unusableModulesGiveNothing();
};

void ModulesTest::playerLoadsAtFirstSongNotAtStop()
{
    OnDemandMediaPlayer player({moduleFolder()});
    // The program stops the song at start-up and at every tick of the song's
    // timer; that alone must not bring in the sound libraries.
    player.stop();
    QVERIFY(!player.loaded());

    QTemporaryDir dir;
    player.setFileName(dir.filePath(QStringLiteral("no-such-song.wma")));
    QVERIFY(player.loaded());
    player.stop();
}

void ModulesTest::unusableModulesGiveNothing_data()
{
    QTest::addColumn<QByteArray>("content");   // of the files named like the modules; empty: none
    QTest::addColumn<bool>("relativeToWorkingFolder");

    QTest::newRow("no modules") << QByteArray() << false;
    QTest::newRow("files that are not modules") << QByteArray("\x7f" "ELF but nothing more") << false;
    // The real modules, but found only through the working folder.
    QTest::newRow("relative folder") << QByteArray() << true;
}

void ModulesTest::unusableModulesGiveNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, relativeToWorkingFolder);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!content.isEmpty()) {
        QFile f(dir.filePath(OnDemandModule::mediaFileName()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QString working = QDir::currentPath();
    if (relativeToWorkingFolder)
        QVERIFY(QDir::setCurrent(moduleFolder()));
    const QStringList folders = relativeToWorkingFolder ? QStringList{QStringLiteral(".")} : QStringList{dir.path()};

    OnDemandMediaPlayer player(folders);
    player.setFileName(dir.filePath(QStringLiteral("frostwick.wma")));
    player.play();
    player.stop();
    QDir::setCurrent(working);

    QVERIFY(!player.loaded());
}

QTEST_GUILESS_MAIN(ModulesTest)
#include "tst_modules.moc"
