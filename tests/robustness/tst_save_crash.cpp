// A save cut short by a kill: a child process saves two large watch lists in
// turn through the real list file, and is killed with SIGKILL at random
// moments. Whenever it dies, "Schools.txt" must hold one of the two lists
// whole, and nothing partial may be left beside it.

#include "SaveCrashLists.h"
#include "TestEnvironment.h"

#include "SchoolListFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>


namespace {

constexpr int Entries = 20000;
constexpr int Rounds = 16;
// The child ends by itself after this long, should the test lose it.
constexpr int ChildSeconds = 60;

int savesReported(const QByteArray &output) { return int(output.count('\n')); }

} // namespace

class SaveCrashTest : public QObject {
    Q_OBJECT
private slots:
    void killedSaveLeavesOneWholeList();
};

void SaveCrashTest::killedSaveLeavesOneWholeList()
{
    IsolatedEnvironment env;
    const QByteArray first = SchoolListFile::serialise(SaveCrashLists::make(Entries, false));
    const QByteArray second = SchoolListFile::serialise(SaveCrashLists::make(Entries, true));
    QRandomGenerator random(QRandomGenerator::global()->generate());
    int sawFirst = 0, sawSecond = 0, copiesLeft = 0;

    for (int round = 0; round < Rounds; ++round) {
        QProcess child;
        child.setWorkingDirectory(env.workDir());
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(SAVE_CRASH_CHILD), {QString::number(Entries), QString::number(ChildSeconds)});
        QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));

        // Kill after a random number of whole saves, and a random moment
        // into the next one.
        const int saves = int(random.bounded(1, 5));
        QByteArray output;
        while (savesReported(output) < saves && child.state() == QProcess::Running) {
            child.waitForReadyRead(1000);
            output += child.readAllStandardOutput();
        }
        QVERIFY2(child.state() == QProcess::Running, qPrintable(QStringLiteral("child ended: %1").arg(child.exitCode())));
        QThread::usleep(random.bounded(0, 20000));   // picks the moment, waits for nothing
        child.kill();   // SIGKILL, or TerminateProcess on Windows
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QFile file(env.workDir() + QStringLiteral("/Schools.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes == first || bytes == second,
                 qPrintable(QStringLiteral("round %1: %2 bytes, neither list").arg(round).arg(bytes.size())));
        (bytes == first ? sawFirst : sawSecond)++;

        // The save writes an unnamed file and names it only once it is whole,
        // under a temporary name that is renamed over the list at once; a kill
        // between those two steps leaves that copy behind. It is a whole list,
        // and no load reads it: only "Schools.txt" is ever read.
        QDir work(env.workDir());
        for (const QString &name : work.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name == u"Schools.txt")
                continue;
            QVERIFY2(name.startsWith(u"Schools.txt."), qPrintable(name));
            QFile left(work.filePath(name));
            QVERIFY(left.open(QIODevice::ReadOnly));
            const QByteArray copy = left.readAll();
#ifdef Q_OS_WIN
            // Windows has no unnamed files: the copy has its temporary name
            // from the first byte, so a kill while it is written leaves part
            // of a list. That part is never read either.
            QVERIFY2(first.startsWith(copy) || second.startsWith(copy), qPrintable(name));
#else
            QVERIFY2(copy == first || copy == second, qPrintable(name));
#endif
            left.close();
            QVERIFY(work.remove(name));
            ++copiesLeft;
        }
        QCOMPARE(SchoolListFile().load(), std::optional<QStringList>(SchoolListFile::parse(bytes)));
    }
    qInfo("%d rounds killed mid-run: first list left %d times, second %d times; %d whole copies left beside it",
          Rounds, sawFirst, sawSecond, copiesLeft);
}

QTEST_GUILESS_MAIN(SaveCrashTest)
#include "tst_save_crash.moc"
