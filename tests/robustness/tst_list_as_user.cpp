// The watch list file as an ordinary user meets it, with the whole program
// run as that user in a child process (root, as CI runs the tests, ignores
// file permissions; the child drops to "nobody" first):
//   - a writable Schools.txt in a folder that takes no new file: every Add,
//     Remove and Exit still reaches the file, rewritten in place, and the log
//     says so once;
//   - a Schools.txt made read-only while the program runs: an Add is kept in
//     the list, the log names the read-only file as the cause, and the file
//     is left alone until it may be written again;
//   - a hand-edited line that is not UTF-8 (a Latin-1 "é") still matches the
//     school on a Windows-1252 page, and keeps its bytes through a save.
// The child runs from a copy staged in the test's own temporary folder, so
// the test passes wherever the build tree sits, even under folders closed to
// other users (a 0700 home or mktemp folder). Where the child cannot be made
// to run unprivileged the test is skipped, and under CI=true fails.

#include "ComponentTest.h"
#include "LoopbackHttpServer.h"

#include "WatchList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int CannotDropCode = 125;
const QString ListName = QStringLiteral("Schools.txt");
constexpr QFile::Permissions ReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
constexpr QFile::Permissions OpenFolder = ReadOnlyFolder | QFile::WriteOwner;

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The first folder from `path` up that other users cannot pass through, or
// an empty string when every one of them lets them.
QString firstClosedFolder(const QString &path)
{
    for (QDir folder(path);; ) {
        if (!(QFileInfo(folder.path()).permissions() & QFile::ExeOther))
            return folder.path();
        if (folder.isRoot() || !folder.cdUp())
            return QString();
    }
}

// The sanitizers' options with any suppressions file copied into `folder`,
// where the child's user can read it.
QString withReachableSuppressions(const QString &options, const QString &folder)
{
    QStringList parts = options.split(u':');
    for (QString &part : parts) {
        const QLatin1String key("suppressions=");
        if (!part.startsWith(key))
            continue;
        const QString copy = folder + QStringLiteral("/lsan.supp");
        if (QFile::copy(part.mid(key.size()), copy))
            part = key + copy;
    }
    return parts.join(u':');
}

// The user the child runs as: "nobody" when the tests run as root, else the
// tests' own user, for whom permissions bind already.
struct ChildUser {
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    bool drops = false;

    static ChildUser choose()
    {
        ChildUser user;
        if (user.uid != 0)
            return user;
        const passwd *nobody = ::getpwnam("nobody");
        user.uid = nobody ? nobody->pw_uid : 65534;
        user.gid = nobody ? nobody->pw_gid : 65534;
        user.drops = true;
        return user;
    }

    bool own(const QString &path) const { return !drops || ::chown(QFile::encodeName(path).constData(), uid, gid) == 0; }
};

// The program in its own folders under `root`, run as `user`: the list folder
// "list", and HOME, settings and runtime folder of its own.
class DrivenProgram {
public:
    DrivenProgram(const ChildUser &user, const QString &root, const QString &pageUrl)
        : user(user), child(root + QStringLiteral("/bin/program_driver_child"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (env.contains(QStringLiteral("LSAN_OPTIONS")))
            env.insert(QStringLiteral("LSAN_OPTIONS"),
                       withReachableSuppressions(env.value(QStringLiteral("LSAN_OPTIONS")), root + QStringLiteral("/bin")));
        env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/home/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/home/runtime"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FROSTWICK_CLOSINGS_URL"), pageUrl);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(root + QStringLiteral("/list"));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const uid_t uid = user.uid;
        const gid_t gid = user.gid;
        if (user.drops) {
            process.setChildProcessModifier([uid, gid] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::setuid(0) == 0)
                    ::_exit(CannotDropCode);
            });
        }
    }
    ~DrivenProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Started and running as the chosen user; false with `why` otherwise.
    bool start(QString &why)
    {
        process.start(child, {});
        if (!process.waitForStarted(10000)) {
            why = QStringLiteral("the child did not start: ") + process.errorString();
            return false;
        }
        const QByteArray first = readLine();
        if (process.state() == QProcess::NotRunning && process.exitCode() == CannotDropCode) {
            why = QStringLiteral("cannot run the child as uid %1 (setuid refused)").arg(user.uid);
            return false;
        }
        if (first != "uid " + QByteArray::number(user.uid)) {
            why = QStringLiteral("the child runs as \"%1\", not uid %2").arg(QString::fromUtf8(first)).arg(user.uid);
            return false;
        }
        return true;
    }

    bool command(const QByteArray &line)
    {
        process.write(line + '\n');
        return readLine() == "ok";
    }

    QString log()
    {
        process.write("log\n");
        QByteArray text;
        for (QByteArray line = readLine(); line != "end" && process.state() == QProcess::Running; line = readLine())
            text += line + '\n';
        return readLine() == "ok" ? QString::fromUtf8(text) : QString();
    }

    bool exitedCleanly()
    {
        return command("exit") && process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

private:
    QByteArray readLine()
    {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(20000))
                return QByteArray();
        }
        return process.readLine().chopped(1);
    }

    const ChildUser &user;
    const QString child;
    QProcess process;
};

} // namespace

class ListAsUserTest : public ComponentTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readOnlyFolderKeepsEveryEdit();
    void readOnlyFileKeepsTheEditInMemory();
    void eightBitLineMatchesAndKeepsItsBytes();

private:
    // The folders for the child, owned by its user; false when they cannot be.
    bool prepare(const QByteArray &list);

    ChildUser user;
    std::unique_ptr<QTemporaryDir> dir;
    QString listFolder;
};

void ListAsUserTest::init()
{
    user = ChildUser::choose();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Only the temporary folder itself must be open to the child's user.
    const QString closed = firstClosedFolder(QFileInfo(dir->path()).absolutePath());
    QVERIFY2(!user.drops || closed.isEmpty(),
             qPrintable(QStringLiteral("%1 is closed to other users: set TMPDIR to a folder they can pass through")
                            .arg(closed)));
    listFolder = dir->path() + QStringLiteral("/list");
}

void ListAsUserTest::cleanup()
{
    QFile(listFolder).setPermissions(OpenFolder);
    dir.reset();
}

bool ListAsUserTest::prepare(const QByteArray &list)
{
    const QString root = dir->path();
    for (const QString &folder : {QStringLiteral("/list"), QStringLiteral("/home"), QStringLiteral("/home/config"),
                                  QStringLiteral("/home/runtime"), QStringLiteral("/bin")}) {
        if (!QDir().mkpath(root + folder) || !user.own(root + folder))
            return false;
    }
    // The child's own copy: the build tree may sit where its user cannot go.
    const QString child = root + QStringLiteral("/bin/program_driver_child");
    if (!QFile::copy(QStringLiteral(PROGRAM_DRIVER_CHILD), child)
        || !QFile(child).setPermissions(ReadOnlyFolder | QFile::WriteOwner))
        return false;
    QFile(root + QStringLiteral("/home/runtime")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QFile(root).setPermissions(ReadOnlyFolder) && user.own(root)
        && writeBytes(listFolder + u'/' + ListName, list) && user.own(listFolder + u'/' + ListName);
}

void ListAsUserTest::readOnlyFolderKeepsEveryEdit()
{
    const QString path = listFolder + u'/' + ListName;
    QVERIFY(prepare("Lincoln Elementary\r\n\r\n"));
    QVERIFY(QFile(listFolder).setPermissions(ReadOnlyFolder));
    DrivenProgram program(user, dir->path(), QStringLiteral("http://127.0.0.1:9/closings/index.html"));
    QString why;
    FROSTWICK_REQUIRE_COMPONENT(program.start(why), why);

    QVERIFY(program.command("add Riverton High"));
    QCOMPARE(readBytes(path), QByteArray("Lincoln Elementary\r\nRiverton High\r\n\r\n"));
    QVERIFY(program.command("add Oak Hill Academy"));
    QCOMPARE(readBytes(path), QByteArray("Lincoln Elementary\r\nRiverton High\r\nOak Hill Academy\r\n\r\n"));
    QVERIFY(program.command("remove"));
    QCOMPARE(readBytes(path), QByteArray("Riverton High\r\nOak Hill Academy\r\n\r\n"));

    const QString log = program.log();
    QCOMPARE(log.count(WatchList::savedInPlaceText()), 1);
    QVERIFY2(!log.contains(WatchList::saveFailedText()), qPrintable(log));

    // Exit saves too: the file changed behind the program's back gets the list again.
    QVERIFY(writeBytes(path, "changed by hand\r\n"));
    QVERIFY(program.exitedCleanly());
    QCOMPARE(readBytes(path), QByteArray("Riverton High\r\nOak Hill Academy\r\n\r\n"));
    QCOMPARE(QDir(listFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{ListName});
}

void ListAsUserTest::readOnlyFileKeepsTheEditInMemory()
{
    const QString path = listFolder + u'/' + ListName;
    const QByteArray old("Lincoln Elementary\r\n\r\n");
    QVERIFY(prepare(old));
    DrivenProgram program(user, dir->path(), QStringLiteral("http://127.0.0.1:9/closings/index.html"));
    QString why;
    FROSTWICK_REQUIRE_COMPONENT(program.start(why), why);

    // Once the list is loaded: the child answers its first command after that.
    QVERIFY(!program.log().isEmpty());
    constexpr QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile(path).setPermissions(ReadOnly));
    QVERIFY(program.command("add Riverton High"));
    QCOMPARE(readBytes(path), old);
    const QString log = program.log();
    QVERIFY2(log.contains(WatchList::saveReadOnlyText()), qPrintable(log));
    QVERIFY2(!log.contains(WatchList::savedInPlaceText()) && !log.contains(WatchList::saveFailedText()), qPrintable(log));

    // Writable again: Exit saves the edit the list kept.
    QVERIFY(QFile(path).setPermissions(ReadOnly | QFile::WriteOwner));
    QVERIFY(program.exitedCleanly());
    QCOMPARE(readBytes(path), QByteArray("Lincoln Elementary\r\nRiverton High\r\n\r\n"));
    QCOMPARE(QDir(listFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{ListName});
}

void ListAsUserTest::eightBitLineMatchesAndKeepsItsBytes()
{
    LoopbackHttpServer server(std::chrono::seconds(60));
    QVERIFY(server.isListening());
    const QByteArray page = "<html><body>\r\n<p><a name=\"A\">A</a> &nbsp; <a href=\"#\">TOP</a></p>\r\n"
                            "<div class=\"large\">Caf\xe9 School</div><div class=\"small\">Montr\xe9" "al</div>"
                            "<div class=\"medium\"><b>Ferm\xe9" "e</b></div><div class=\"small\">6:05 AM</div>\r\n"
                            "</body></html>\r\n";
    server.setResponse("/closings/index.html", LoopbackResponse::page(page, "text/html; charset=windows-1252"));

    const QString path = listFolder + u'/' + ListName;
    QVERIFY(prepare("Caf\xe9 School\r\n\r\n"));
    DrivenProgram program(user, dir->path(), server.url("/closings/index.html"));
    QString why;
    FROSTWICK_REQUIRE_COMPONENT(program.start(why), why);

    QVERIFY(program.command("check"));
    const QString log = program.log();
    QVERIFY2(log.contains(QStringLiteral("New Information!")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("School Name: Café School")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("School Status: Fermée")), qPrintable(log));

    QVERIFY(program.command("add Lincoln Elementary"));
    QCOMPARE(readBytes(path), QByteArray("Caf\xe9 School\r\nLincoln Elementary\r\n\r\n"));
    QVERIFY(program.exitedCleanly());
    QCOMPARE(readBytes(path), QByteArray("Caf\xe9 School\r\nLincoln Elementary\r\n\r\n"));
}

FROSTWICK_COMPONENT_TEST_MAIN_GUILESS(ListAsUserTest)
#include "tst_list_as_user.moc"
