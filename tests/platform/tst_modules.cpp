// The download and the song player as the program gets them: from modules
// loaded at their first use. A module that is missing, broken or reachable
// only through the working folder must leave the program running, with
// failed downloads and silence for a song, and say why once on standard error.

#include "LoopbackHttpServer.h"

#include "OnDemandMediaPlayer.h"
#include "OnDemandPageSource.h"
#include "ThreadedPageSource.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kPage = "<p><a name=\"A\">A</a> &nbsp; <a href=\"#\">TOP</a></p>\r\nLincoln Elementary\r\n";

// Where the build puts the modules, beside the program.
QString moduleFolder() { return QStringLiteral(FROSTWICK_MODULE_DIR); }

// Any warning that names the module file.
QRegularExpression warningAbout(const QString &moduleFile)
{
    return QRegularExpression(QRegularExpression::escape(moduleFile));
}

} // namespace

class ModulesTest : public QObject {
    Q_OBJECT
private slots:
    void downloadLoadsOnTheDownloadThread();
    void playerLoadsAtFirstSongNotAtStop();
    void unusableModulesGiveNothing_data();
    void unusableModulesGiveNothing();
};

void ModulesTest::downloadLoadsOnTheDownloadThread()
{
    LoopbackHttpServer server;
    QVERIFY(server.isListening());
    server.setResponse("/closings/index.html", LoopbackResponse::page(kPage, "text/html; charset=utf-8"));
    // Loaded, used and ended on the download thread, without a warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    {
        ThreadedPageSource pages(std::make_unique<OnDemandPageSource>(QStringList{moduleFolder()}));
        auto &onDemand = static_cast<OnDemandPageSource &>(pages.inner());
        QVERIFY(!onDemand.loaded());

        const PageBody first = pages.download(server.url("/closings/index.html"));
        QVERIFY(onDemand.loaded());
        QVERIFY(first.ok);
        QCOMPARE(first.bytes, kPage);
        QCOMPARE(first.contentType, QByteArray("text/html; charset=utf-8"));
        QCOMPARE(pages.download(server.url("/closings/index.html")).bytes, kPage);
        // One manager, kept on one thread, kept its connection.
        QCOMPARE(server.connectionsAccepted(), 1);
        // A server that answers badly is not a dead one.
        const PageBody missing = pages.download(server.url("/nothing-here"));
        QVERIFY(!missing.ok);
        QVERIFY(!missing.serverUnreachable);
    }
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
    const QStringList moduleFiles{OnDemandModule::downloadFileName(), OnDemandModule::mediaFileName()};
    if (!content.isEmpty()) {
        for (const QString &name : moduleFiles) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
    }
    // Why, once for each module, however often it is asked for.
    for (const QString &name : moduleFiles) {
        QTest::ignoreMessage(QtWarningMsg, warningAbout(name));
        QTest::failOnWarning(warningAbout(name));
    }
    const QString working = QDir::currentPath();
    if (relativeToWorkingFolder)
        QVERIFY(QDir::setCurrent(moduleFolder()));
    const QStringList folders = relativeToWorkingFolder ? QStringList{QStringLiteral(".")} : QStringList{dir.path()};

    OnDemandPageSource pages(folders);
    OnDemandMediaPlayer player(folders);
    const PageBody first = pages.download(server.url("/closings/index.html"));
    const PageBody second = pages.download(server.url("/closings/index.html"));
    player.setFileName(dir.filePath(QStringLiteral("frostwick.wma")));
    player.play();
    player.stop();
    QDir::setCurrent(working);

    // Failed as against a dead server: the check then asks no more of it.
    for (const PageBody &body : {first, second}) {
        QVERIFY(!body.ok);
        QVERIFY(body.bytes.isEmpty());
        QVERIFY(body.serverUnreachable);
    }
    QVERIFY(!pages.loaded());
    QVERIFY(!player.loaded());
    QCOMPARE(server.requestsReceived(), 0);
}

QTEST_GUILESS_MAIN(ModulesTest)
#include "tst_modules.moc"
