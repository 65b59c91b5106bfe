#include "HandOverChannel.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <optional>

#ifdef Q_OS_WIN
#include <QCryptographicHash>
#else
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// The channel by which a later start reaches the running copy, with real
// sockets (named pipes on Windows) in a runtime folder of the test's own. The
// running copy listens on this thread, as the program does; a later start
// asks from another thread, since its waits block.
class HandOverChannelTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void aLaterStartIsAnswered();
    void nothingListeningIsNoAnswer();
    void onlyTheRequestIsAnswered_data();
    void onlyTheRequestIsAnswered();
    void aSilentConnectionDoesNotHoldTheListener();
#ifndef Q_OS_WIN
    void aStaleSocketIsReplaced();
    void anotherUserIsNotAnswered();
#endif

private:
    std::unique_ptr<HandOverChannel> channel() { return makeHandOverChannel(runtime->path(), QStringLiteral("list")); }
    std::unique_ptr<QTemporaryDir> runtime;
};

namespace {

const QByteArray Raised = "raised\n";

// A later start's ask(), while this thread goes on serving its events.
bool askFromAnotherStart(HandOverChannel &asker)
{
    std::atomic<bool> answered = false;
    std::unique_ptr<QThread> thread(QThread::create([&] { answered = asker.ask(); }));
    thread->start();
    QDeadlineTimer deadline(15000);
    while (!thread->isFinished() && !deadline.hasExpired())
        QTest::qWait(10);
    thread->wait();
    return answered;
}

// Where the channel of the list "list" listens: the names a copy of an
// earlier version also uses.
QString listenerName(const QString &runtimeFolder)
{
#ifdef Q_OS_WIN
    const QByteArray where = (runtimeFolder + QStringLiteral("|list")).toUtf8();
    return QStringLiteral("frostwick-")
        + QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha256).toHex().left(32));
#else
    return runtimeFolder + QStringLiteral("/frostwick-list.socket");
#endif
}

// What the listener answers `request` with, read until it closes the
// connection; nothing when it neither answers nor closes in time.
QByteArray answerTo(const QByteArray &request, const QString &runtimeFolder)
{
    QLocalSocket socket;
    socket.connectToServer(listenerName(runtimeFolder));
    if (!socket.waitForConnected(5000))
        return "(not connected)";
    socket.write(request);
    QByteArray answer;
    QDeadlineTimer deadline(5000);
    while (socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        QTest::qWait(10);
        answer += socket.readAll();
    }
    return answer + socket.readAll();
}

} // namespace

void HandOverChannelTest::init()
{
    runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime->isValid());
}

void HandOverChannelTest::aLaterStartIsAnswered()
{
    const auto running = channel();
    QSignalSpy asked(running.get(), &HandOverChannel::asked);
    QVERIFY2(running->listen(), qPrintable(running->errorString()));
    const auto later = channel();
    QVERIFY(askFromAnotherStart(*later));
    QCOMPARE(asked.count(), 1);
    // The listener goes on listening.
    QVERIFY(askFromAnotherStart(*later));
    QCOMPARE(asked.count(), 2);
}

void HandOverChannelTest::nothingListeningIsNoAnswer()
{
    {
        const auto gone = channel();
        QVERIFY(gone->listen());
    }
    QVERIFY(!channel()->ask());
}

void HandOverChannelTest::onlyTheRequestIsAnswered_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("answered");
    QTest::newRow("the request") << QByteArray("raise\n") << true;
    QTest::newRow("the request and more") << QByteArray("raise\nraise\n") << true;
    QTest::newRow("another word") << QByteArray("rise\n") << false;
    QTest::newRow("capitals") << QByteArray("RAISE\n") << false;
    QTest::newRow("a longer line") << QByteArray("raise please\n") << false;
    QTest::newRow("an empty line") << QByteArray("\n") << false;
}

void HandOverChannelTest::onlyTheRequestIsAnswered()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, answered);
    const auto running = channel();
    QSignalSpy asked(running.get(), &HandOverChannel::asked);
    QVERIFY(running->listen());
    QCOMPARE(answerTo(request, runtime->path()), answered ? Raised : QByteArray());
    QCOMPARE(asked.count(), answered ? 1 : 0);
}

void HandOverChannelTest::aSilentConnectionDoesNotHoldTheListener()
{
    const auto running = channel();
    QSignalSpy asked(running.get(), &HandOverChannel::asked);
    QVERIFY(running->listen());
    QLocalSocket silent;
    silent.connectToServer(listenerName(runtime->path()));
    QVERIFY(silent.waitForConnected(5000));
    const auto later = channel();
    QVERIFY(askFromAnotherStart(*later));
    QCOMPARE(asked.count(), 1);
#ifndef Q_OS_WIN
    // And is let go, rather than kept for as long as it stays.
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QLocalSocket::UnconnectedState, 10000);
#endif
}

#ifndef Q_OS_WIN
namespace {

std::optional<sockaddr_un> socketAddress(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address {};
    if (size_t(encoded.size()) >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return address;
}

enum ChildOutcome { Answered, ClosedUnanswered, NotConnected, CannotDrop, NoWordInTime };

// In a forked child: as the user `uid`, what asking the listener at
// `address` comes to.
int askAs(uid_t uid, gid_t gid, const sockaddr_un &address)
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::setuid(0) == 0)
        return CannotDrop;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return NotConnected;
    if (::send(fd, "raise\n", 6, MSG_NOSIGNAL) != 6)
        return ClosedUnanswered;
    pollfd waited {fd, POLLIN, 0};
    if (::poll(&waited, 1, 5000) != 1)
        return NoWordInTime;
    char answer[16];
    return ::recv(fd, answer, sizeof answer, 0) > 0 ? Answered : ClosedUnanswered;
}

} // namespace

void HandOverChannelTest::aStaleSocketIsReplaced()
{
    const QString path = listenerName(runtime->path());
    const auto address = socketAddress(path);
    QVERIFY(address);
    // What a copy that crashed leaves: the socket's file, with no one listening.
    const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QCOMPARE(::bind(left, reinterpret_cast<const sockaddr *>(&*address), sizeof *address), 0);
    ::close(left);
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!channel()->ask());
    {
        const auto running = channel();
        QVERIFY2(running->listen(), qPrintable(running->errorString()));
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QVERIFY(S_ISSOCK(status.st_mode));
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
        QVERIFY(askFromAnotherStart(*channel()));
    }
    // The listener takes its socket with it.
    QVERIFY(!QFileInfo::exists(path));
}

void HandOverChannelTest::anotherUserIsNotAnswered()
{
    if (::geteuid() != 0)
        QSKIP("running a child as another user takes root");
    const passwd *nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    const auto running = channel();
    QSignalSpy asked(running.get(), &HandOverChannel::asked);
    QVERIFY(running->listen());
    // Let the other user reach the socket, as a runtime folder open to all
    // would: the channel itself has to turn the stranger away.
    const QString path = listenerName(runtime->path());
    QCOMPARE(::chmod(QFile::encodeName(runtime->path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    const auto address = socketAddress(path);
    QVERIFY(address);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0)
        ::_exit(askAs(uid, gid, *address));
    int status = 0;
    bool ended = false;
    QTRY_VERIFY_WITH_TIMEOUT(ended || (ended = ::waitpid(child, &status, WNOHANG) == child), 15000);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), int(ClosedUnanswered));
    QCOMPARE(asked.count(), 0);
    // This user is still answered.
    QVERIFY(askFromAnotherStart(*channel()));
}
#endif

QTEST_GUILESS_MAIN(HandOverChannelTest)
#include "tst_hand_over_channel.moc"
