// What the program says on standard error is kept in a file a user or an
// administrator can find: in this process through the log itself, and from
// outside, the real program behind a proxy that refuses it.

#include "LoopbackHttpServer.h"

#include "DiagnosticsLog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// "2027-01-05T04:30:12 <text>"
QString textOf(const QString &line) { return line.section(QLatin1Char(' '), 1); }

} // namespace

class DiagnosticsTest : public QObject {
    Q_OBJECT

private slots:
    void warningsAreKeptPlainAndWithoutPasswords();
    void onlyTheLastLinesAreKept();
    void stateFolderOfTheSystem();
    void theProgramKeepsAProxyRefusal();
};

void DiagnosticsTest::warningsAreKeptPlainAndWithoutPasswords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state/Frostwick/diagnostics.log"));
    DiagnosticsLog log(path);
    log.install();
    qDebug("a developer's line");
    QVERIFY2(!QFile::exists(path), "a quiet run made the file");

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The proxy")));
    qWarning("The proxy 127.0.0.1:3128 did not fetch the closings page: it closed the connection");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot load")));
    qWarning("Cannot load http://reader:s3cret@proxy.example:3128/x and\nmore");
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Frostwick")));
    qCritical("Frostwick already runs on the list in this folder, but does not answer.");

    const QStringList lines = linesOf(path);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d")).match(lines[0]).hasMatch(),
             qPrintable(lines[0]));
    QCOMPARE(textOf(lines[0]), QStringLiteral("The proxy 127.0.0.1:3128 did not fetch the closings page: it closed the connection"));
    QCOMPARE(textOf(lines[1]), QStringLiteral("Cannot load http://reader@proxy.example:3128/x and more"));
    QCOMPARE(textOf(lines[2]), QStringLiteral("Frostwick already runs on the list in this folder, but does not answer."));
}

void DiagnosticsTest::onlyTheLastLinesAreKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("diagnostics.log"));
    DiagnosticsLog log(path, 5);
    for (int i = 0; i < 200; ++i)
        log.append(QStringLiteral("line %1").arg(i));
    const QStringList lines = linesOf(path);
    QVERIFY2(lines.size() >= 5 && lines.size() < 60, qPrintable(QString::number(lines.size())));
    // The newest, in order, with none missing between them.
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(textOf(lines[i]), QStringLiteral("line %1").arg(200 - lines.size() + i));
}

void DiagnosticsTest::stateFolderOfTheSystem()
{
#ifdef Q_OS_WIN
    QVERIFY(DiagnosticsLog::defaultFilePath().endsWith(QLatin1String("/AppData/Local/Frostwick/diagnostics.log")));
#else
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/var/tmp/state-of-a-test");
    QCOMPARE(DiagnosticsLog::defaultFilePath(), QStringLiteral("/var/tmp/state-of-a-test/Frostwick/diagnostics.log"));
    qunsetenv("XDG_STATE_HOME");
    QCOMPARE(DiagnosticsLog::defaultFilePath(), QDir::homePath() + QStringLiteral("/.local/state/Frostwick/diagnostics.log"));
    qputenv("XDG_STATE_HOME", saved);
#endif
}

// The real program, started as from a menu, on a network whose proxy is
// down: the line that names the proxy lands in the file, without the
// password of the proxy's address.
void DiagnosticsTest::theProgramKeepsAProxyRefusal()
{
#ifdef Q_OS_WIN
    QSKIP("on Windows the proxy comes from Internet Options; the Wine install check covers the file");
#else
    QTemporaryDir home;
    QVERIFY(home.isValid());
    LoopbackRefusingPort down;
    QVERIFY(down.port() != 0);
    QDir(home.path()).mkpath(QStringLiteral("config/The Brindlecove"));
    QDir(home.path()).mkpath(QStringLiteral("list"));
    {
        QFile settings(home.filePath(QStringLiteral("config/The Brindlecove/Frostwick.conf")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nStartup=0\nCheckDelay=10\nPlaySong=0\nShowPopup=0\nSongLength=60\nSongTitle=frostwick.wma\n");
        QFile list(home.filePath(QStringLiteral("list/Schools.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Lincoln Elementary\r\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("FROSTWICK_CLOSINGS_URL"), QStringLiteral("http://closings.frostwick.test/closings/index.html"));
    for (const char *name : {"https_proxy", "HTTPS_PROXY", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("http_proxy"), QStringLiteral("http://reader:s3cret@127.0.0.1:%1").arg(down.port()));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.filePath(QStringLiteral("list")));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(FROSTWICK_PROGRAM), {});
    QVERIFY(program.waitForStarted(10000));
    const QString path = home.filePath(QStringLiteral("state/Frostwick/diagnostics.log"));
    const QString told = QStringLiteral("The proxy 127.0.0.1:%1 did not fetch the closings page").arg(down.port());
    // The first check comes after the check delay and a second.
    QTRY_VERIFY_WITH_TIMEOUT(linesOf(path).join(QLatin1Char('\n')).contains(told), 40000);
    program.kill();
    program.waitForFinished(10000);
    const QString kept = linesOf(path).join(QLatin1Char('\n'));
    QVERIFY2(!kept.contains(QLatin1String("s3cret")), qPrintable(kept));
#endif
}

QTEST_GUILESS_MAIN(DiagnosticsTest)
#include "tst_diagnostics.moc"
