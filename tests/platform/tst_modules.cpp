// The download and the song player as the program gets them: from modules
// loaded at their first use. A module that is missing, broken or reachable
// only through the working folder must leave the program running, with the
// empty text for a download and silence for a song.

#include "LoopbackHttpServer.h"

#include "platform/OnDemandMediaPlayer.h"
#include "platform/OnDemandPageSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kPage = "<html>\r\n<a name=\"A\">A</a> &nbsp; TOP</a>\r\nLincoln Elementary\r\n</html>\r\n";

// Where the build puts the modules, beside the program.
QString moduleFolder() { return QStringLiteral(FROSTWICK_MODULE_DIR); }

} // namespace

class ModulesTest : public QObject {
    Q_OBJECT
private slots:
    void downloadLoadsAtFirstUse();
    void playerLoadsAtFirstSongNotAtStop();
    void unusableModulesGiveNothing_data();
    void unusableModulesGiveNothing();
};

void ModulesTest::downloadLoadsAtFirstUse()
{
    LoopbackHttpServer server;
    QVERIFY(server.isListening());
    server.setResponse("/closings/index.html", LoopbackResponse::page(kPage, "text/html; charset=utf-8"));

    OnDemandPageSource pages({moduleFolder()});
    QVERIFY(!pages.loaded());
    QCOMPARE(pages.OpenURL(server.url("/closings/index.html")), QString::fromLatin1(kPage));
    QVERIFY(pages.loaded());
    // Failures come through the module as the empty text too.
    QVERIFY(pages.OpenURL(server.url("/nothing-here")).isEmpty());
    QCOMPARE(pages.OpenURL(server.url("/closings/index.html")), QString::fromLatin1(kPage));
}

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

    LoopbackHttpServer server;
    QVERIFY(server.isListening());
    server.setResponse("/closings/index.html", LoopbackResponse::page(kPage));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!content.isEmpty()) {
        for (const QString &name : {OnDemandModule::downloadFileName(), OnDemandModule::mediaFileName()}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
    }
    const QString working = QDir::currentPath();
    if (relativeToWorkingFolder)
        QVERIFY(QDir::setCurrent(moduleFolder()));
    const QStringList folders = relativeToWorkingFolder ? QStringList{QStringLiteral(".")} : QStringList{dir.path()};

    OnDemandPageSource pages(folders);
    OnDemandMediaPlayer player(folders);
    const QString first = pages.OpenURL(server.url("/closings/index.html"));
    const QString second = pages.OpenURL(server.url("/closings/index.html"));
    player.setFileName(dir.filePath(QStringLiteral("frostwick.wma")));
    player.play();
    player.stop();
    QDir::setCurrent(working);

    QVERIFY(first.isEmpty());
    QVERIFY(second.isEmpty());
    QVERIFY(!pages.loaded());
    QVERIFY(!player.loaded());
    QCOMPARE(server.requestsReceived(), 0);
}

QTEST_GUILESS_MAIN(ModulesTest)
#include "tst_modules.moc"
