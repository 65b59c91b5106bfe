// The real program started as at log-on (Startup "1"), on a real display
// with a real tray: before the tray host is up, and, over and over, with it
// already there. Each start must end hidden behind its icon.

#include "DesktopProcess.h"
#include "DesktopTestMain.h"
#include "FreedesktopSession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using namespace FreedesktopSession;

namespace {

const QString Caption = QStringLiteral("Frostwick v1.0.5 by Quennick");

enum class Host { XEmbed, StatusNotifier };

QString xdotoolOutput(const QStringList &args) { return commandOutput(QStringLiteral("xdotool"), args).trimmed(); }

struct Window {
    QString id, name;
    bool viewable = false;
    bool topLevel = false;   // a child of the root window, not embedded in another
};

// The X windows of process `pid` (xdotool matches the icon's name
// unreliably, so the names are read with xwininfo).
QList<Window> windowsOf(qint64 pid)
{
    QList<Window> out;
    const QStringList ids = xdotoolOutput({"search", "--all", "--pid", QString::number(pid), "--name", ""})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    static const QRegularExpression name(QStringLiteral(R"re(Window id: \S+ "(.*)")re"));
    static const QRegularExpression parent(QStringLiteral(R"re(Parent window id: \S+ \(the root window\))re"));
    for (const QString &id : ids) {
        const QString info = commandOutput(QStringLiteral("xwininfo"), {"-id", id});
        const QString tree = commandOutput(QStringLiteral("xwininfo"), {"-id", id, "-tree"});
        out.append({id, name.match(info).captured(1), info.contains(QLatin1String("Map State: IsViewable")),
                    parent.match(tree).hasMatch()});
    }
    return out;
}

bool mainWindow(qint64 pid, bool viewable)
{
    for (const Window &w : windowsOf(pid)) {
        if (w.name == Caption && (!viewable || w.viewable))
            return true;
    }
    return false;
}

bool mainWindowViewable(qint64 pid) { return mainWindow(pid, true); }

// Minimised where the user finds it: in the window manager's list of the
// windows it manages (the task bar's and the switcher's source) and iconic.
// A withdrawn window is in neither.
bool mainWindowMinimisedInTaskList(qint64 pid)
{
    const QString clients = commandOutput(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST"});
    for (const Window &w : windowsOf(pid)) {
        if (w.name != Caption)
            continue;
        const QString hex = QStringLiteral("0x") + QString::number(w.id.toULongLong(), 16);
        const bool listed = QRegularExpression(QStringLiteral("[ #,]%1(,|$)").arg(hex), QRegularExpression::MultilineOption)
                                .match(clients)
                                .hasMatch();
        if (listed && commandOutput(QStringLiteral("xprop"), {"-id", w.id, "WM_STATE"}).contains(QLatin1String("Iconic")))
            return true;
    }
    return false;
}
bool mainWindowMade(qint64 pid) { return mainWindow(pid, false); }

// The program's icon embedded in the XEmbed tray: a viewable window of its
// own whose parent is the tray's rather than the root window.
QString embeddedIcon(qint64 pid)
{
    for (const Window &w : windowsOf(pid)) {
        if (w.name == QLatin1String("Frostwick") && w.viewable && !w.topLevel)
            return w.id;
    }
    return QString();
}

bool iconShown(Host host, qint64 pid)
{
    return host == Host::XEmbed ? !embeddedIcon(pid).isEmpty() : !itemOf(pid).isEmpty();
}

// One start of the program in folders of its own, the working folder's name
// holding a space. It runs under `timeout`, so it ends even if the test dies.
class ProgramStart {
public:
    static constexpr int LifetimeSeconds = 90;

    bool start()
    {
        if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("run dir"))
            || !QDir(dir.path()).mkpath(QStringLiteral("config/The Brindlecove")))
            return false;
        QFile settings(dir.filePath(QStringLiteral("config/The Brindlecove/Frostwick.conf")));
        QFile schools(workDir() + QStringLiteral("/Schools.txt"));
        if (!settings.open(QIODevice::WriteOnly) || !schools.open(QIODevice::WriteOnly))
            return false;
        settings.write("[General]\nStartup=1\nCheckDelay=60\nPlaySong=0\nShowPopup=1\nSongLength=60\n"
                       "SongTitle=frostwick.wma\n");
        schools.write("Lincoln Elementary\r\n");
        settings.close();
        schools.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        // A runtime folder of its own: what the program keeps there (its
        // single-copy lock) goes with the test's folder.
        const QString runtime = dir.filePath(QStringLiteral("runtime"));
        if (!QDir().mkpath(runtime)
            || !QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return false;
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // Nothing answers there; the first check is a minute away anyway.
        env.insert(QStringLiteral("FROSTWICK_CLOSINGS_URL"), QStringLiteral("http://127.0.0.1:9/closings/index.html"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workDir());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(dir.filePath(QStringLiteral("stderr.txt")));
        process.start(QStringLiteral("timeout"), {"-k", "5", QString::number(LifetimeSeconds), FROSTWICK_PROGRAM});
        return process.waitForStarted(5000) && QTest::qWaitFor([this] { return programPid() > 0; }, 5000);
    }

    // The program itself, the child of `timeout`.
    qint64 programPid() const
    {
        const qint64 t = process.processId();
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(t));
        if (t <= 0 || !children.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray first = children.readAll().trimmed().split(' ').constFirst();
        return first.isEmpty() ? -1 : first.toLongLong();
    }

    bool stop()
    {
        process.terminate();
        return process.waitForFinished(10000);
    }

    QString workDir() const { return dir.filePath(QStringLiteral("run dir")); }
    QString autostartFile() const { return dir.filePath(QStringLiteral("config/autostart/Frostwick.desktop")); }
    QString errors() const
    {
        QFile f(dir.filePath(QStringLiteral("stderr.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QProcess &run() { return process; }

    ~ProgramStart()
    {
        if (process.state() != QProcess::NotRunning && !stop()) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

private:
    QTemporaryDir dir;
    QProcess process;
};

} // namespace

class StartupTrayTest : public ComponentTest {
    Q_OBJECT
public:
    explicit StartupTrayTest(bool onDisplay) : onDisplay(onDisplay) {}

private slots:
    void initTestCase();
    void startedBeforeTheTrayEndsHiddenInIt_data();
    void startedBeforeTheTrayEndsHiddenInIt();
    void startedWithTheTrayThereEndsHiddenEveryTime_data();
    void startedWithTheTrayThereEndsHiddenEveryTime();
    void trayThatGoesAwayLeavesTheWindowMinimised_data();
    void trayThatGoesAwayLeavesTheWindowMinimised();
    void cleanup();
    void cleanupTestCase();

private:
    static constexpr int Launches = 20;

    void addHosts();
    // Starts the tray host and waits until it is up.
    bool startHost(Host host);
    void stopHost();

    bool onDisplay;
    DesktopProcess windowManager, trayer, watcher, sniHost;
};

void StartupTrayTest::initTestCase()
{
    FROSTWICK_SKIP_WITHOUT_DESKTOP(onDisplay);
    for (const char *program : {"trayer", "xdotool", "xwininfo", "status-notifier-watcher", "gtk-sni-tray-standalone",
                                "dbus-send", "gdbus", "timeout", "desktop-file-validate", "openbox"}) {
        FROSTWICK_REQUIRE_COMPONENT(DesktopProcess::installed(QString::fromLatin1(program)),
                                    QStringLiteral("needs %1 (scripts/install-deps --test)").arg(QLatin1String(program)));
    }
    FROSTWICK_REQUIRE_COMPONENT(busAnswers(), QStringLiteral("no session bus answers at DBUS_SESSION_BUS_ADDRESS=\"%1\"")
                                                  .arg(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")));
    QVERIFY(QFileInfo(QStringLiteral(FROSTWICK_PROGRAM)).isExecutable());
    // A window manager, as on every desktop: it tells a window its state
    // (minimised, withdrawn) after the program has changed it.
    QVERIFY(windowManager.start(QStringLiteral("openbox"), {"--sm-disable"}));
    FROSTWICK_REQUIRE_COMPONENT(QTest::qWaitFor([] { return !commandOutput(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"})
                                                                 .contains(QLatin1String("not found")); }, 15000),
                                QStringLiteral("the window manager (openbox) did not come up in 15 s"));
}

void StartupTrayTest::cleanupTestCase()
{
    windowManager.stop();
}

void StartupTrayTest::addHosts()
{
    QTest::addColumn<Host>("host");
    QTest::newRow("XEmbed tray (trayer)") << Host::XEmbed;
    QTest::newRow("StatusNotifier host") << Host::StatusNotifier;
}

bool StartupTrayTest::startHost(Host host)
{
    if (host == Host::XEmbed) {
        return startXEmbedTray(trayer)
            && QTest::qWaitFor([] { return !commandOutput(QStringLiteral("xdotool"),
                                                          {"search", "--all", "--onlyvisible", "--name", "^panel$"})
                                                 .isEmpty(); },
                               15000);
    }
    if (watcher.running())   // only the host had ended
        return sniHost.start(QStringLiteral("gtk-sni-tray-standalone"), {"--top", "--end"})
            && QTest::qWaitFor(hostRegistered, 20000);
    return startStatusNotifierTray(watcher, sniHost).isEmpty();
}

void StartupTrayTest::cleanup()
{
    stopHost();
}

void StartupTrayTest::stopHost()
{
    sniHost.stop();
    watcher.stop();
    trayer.stop();
    // Gone from the bus and the display before the next test.
    QVERIFY(QTest::qWaitFor([] { return !busNameOwned(WatcherName); }, 10000));
}

void StartupTrayTest::startedBeforeTheTrayEndsHiddenInIt_data() { addHosts(); }

void StartupTrayTest::startedBeforeTheTrayEndsHiddenInIt()
{
    QFETCH(Host, host);
    ProgramStart program;
    QVERIFY(program.start());
    const qint64 pid = program.programPid();
    QVERIFY(QTest::qWaitFor([&] { return mainWindowMade(pid); }, 15000));

    // A start with Startup "1" writes the log-on entry again, naming the
    // folder it runs in.
    QTRY_VERIFY(QFile::exists(program.autostartFile()));
    QFile entry(program.autostartFile());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QStringLiteral("Path=") + program.workDir()), qPrintable(lines.join('\n')));
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {program.autostartFile()});
    QVERIFY(validate.waitForFinished(20000));
    const QByteArray verdict = validate.readAll();
    QVERIFY2(validate.exitCode() == 0 && verdict.trimmed().isEmpty(), verdict.constData());

    // No tray yet: no icon.
    QTest::qWait(3000);
    QVERIFY(!iconShown(host, pid));
    QCOMPARE(program.run().state(), QProcess::Running);

    QVERIFY(startHost(host));

    QVERIFY2(QTest::qWaitFor([&] { return iconShown(host, pid) && !mainWindowViewable(pid); }, 30000),
             qPrintable(QStringLiteral("icon %1, window %2; %3")
                            .arg(iconShown(host, pid) ? "shown" : "missing",
                                 mainWindowViewable(pid) ? "on screen" : "hidden", program.errors())));
    QTest::qWait(1500);
    QVERIFY(iconShown(host, pid));
    QVERIFY(!mainWindowViewable(pid));

    if (host == Host::StatusNotifier) {
        // The menu's Exit is File > Exit: the list is saved and the program ends.
        const QString schoolsFile = program.workDir() + QStringLiteral("/Schools.txt");
        const QDateTime old = QDateTime::currentDateTime().addDays(-1);
        {
            QFile f(schoolsFile);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        const QString service = itemOf(pid);
        const QString menuPath = menuPathOf(service);
        int exitId = -1;
        for (const auto &[label, id] : menuItems(service, menuPath)) {
            if (label == QLatin1String("Exit"))
                exitId = id;
        }
        QVERIFY(exitId >= 0);
        gdbusCall(service, menuPath, QStringLiteral("com.canonical.dbusmenu.Event"),
                  {QString::number(exitId), "clicked", "<0>", "0"});
        QTRY_COMPARE_WITH_TIMEOUT(program.run().state(), QProcess::NotRunning, 10000);
        QCOMPARE(program.run().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.run().exitCode(), 0);
        QVERIFY(QFileInfo(schoolsFile).lastModified() > old.addSecs(3600));
    } else {
        // A double-click on the embedded icon brings the window back.
        const QString icon = embeddedIcon(pid);
        QVERIFY(commandSucceeds(QStringLiteral("xdotool"), {"mousemove", "--window", icon, "5", "5"}));
        QVERIFY(commandSucceeds(QStringLiteral("xdotool"), {"click", "--repeat", "2", "--delay", "80", "1"}));
        QVERIFY(QTest::qWaitFor([&] { return mainWindowViewable(pid); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return !iconShown(host, pid); }, 10000));
    }
    program.stop();
    stopHost();
}

void StartupTrayTest::startedWithTheTrayThereEndsHiddenEveryTime_data() { addHosts(); }

void StartupTrayTest::startedWithTheTrayThereEndsHiddenEveryTime()
{
    QFETCH(Host, host);
    QVERIFY(startHost(host));
    QStringList failed;
    // Three failures tell enough, and keep the test's time bounded.
    for (int i = 0; i < Launches && failed.size() < 3; ++i) {
        ProgramStart program;
        QVERIFY(program.start());
        const qint64 pid = program.programPid();
        const bool hidden = QTest::qWaitFor([&] { return iconShown(host, pid) && !mainWindowViewable(pid) && mainWindowMade(pid); }, 15000);
        // A window that comes back by itself does so right after.
        QTest::qWait(300);
        if (!hidden || !iconShown(host, pid) || mainWindowViewable(pid))
            failed << QStringLiteral("launch %1: icon %2, window %3; %4")
                          .arg(i + 1)
                          .arg(iconShown(host, pid) ? "shown" : "missing",
                               mainWindowViewable(pid) ? "on screen" : "hidden", program.errors());
        QVERIFY(program.stop());
        // The item leaves the host before the next start.
        QVERIFY(QTest::qWaitFor([&] { return !iconShown(host, pid); }, 10000));
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n')));
    stopHost();
}

// What ends of the notification area while the window is hidden in it.
enum class Ending { Trayer, Watcher, SniHost };

void StartupTrayTest::trayThatGoesAwayLeavesTheWindowMinimised_data()
{
    QTest::addColumn<Host>("host");
    QTest::addColumn<Ending>("ending");
    QTest::newRow("XEmbed tray (trayer) ends") << Host::XEmbed << Ending::Trayer;
    QTest::newRow("StatusNotifier watcher ends") << Host::StatusNotifier << Ending::Watcher;
    QTest::newRow("StatusNotifier host ends, watcher stays") << Host::StatusNotifier << Ending::SniHost;
}

void StartupTrayTest::trayThatGoesAwayLeavesTheWindowMinimised()
{
    QFETCH(Host, host);
    QFETCH(Ending, ending);
    QVERIFY(startHost(host));
    ProgramStart program;
    QVERIFY(program.start());
    const qint64 pid = program.programPid();
    QVERIFY2(QTest::qWaitFor([&] { return iconShown(host, pid) && mainWindowMade(pid) && !mainWindowViewable(pid); }, 15000),
             qPrintable(program.errors()));
    QVERIFY(!mainWindowMinimisedInTaskList(pid));

    for (int round = 1; round <= 2; ++round) {
        switch (ending) {
        case Ending::Trayer: trayer.stop(); break;
        case Ending::Watcher: watcher.stop(); break;
        case Ending::SniHost: sniHost.stop(); break;
        }
        // Within a second or two, as the tray's own news arrives.
        QVERIFY2(QTest::qWaitFor([&] { return mainWindowMinimisedInTaskList(pid); }, 2500),
                 qPrintable(QStringLiteral("round %1: the window is %2; %3")
                                .arg(round)
                                .arg(mainWindowViewable(pid) ? "on screen" : "withdrawn", program.errors())));
        // And it stays there: a window manager's report of the mapping is
        // not taken for the user restoring it.
        QTest::qWait(2500);
        QVERIFY(mainWindowMinimisedInTaskList(pid));
        QCOMPARE(program.run().state(), QProcess::Running);

        // The tray comes back: the icon with it, and the window hides behind it.
        if (ending == Ending::Watcher)
            sniHost.stop();   // a host registers with the watcher it started with
        QVERIFY(startHost(host));
        QVERIFY2(QTest::qWaitFor([&] { return iconShown(host, pid) && !mainWindowViewable(pid)
                                              && !mainWindowMinimisedInTaskList(pid); }, 15000),
                 qPrintable(QStringLiteral("round %1: icon %2, window %3; %4")
                                .arg(round)
                                .arg(iconShown(host, pid) ? "shown" : "missing",
                                     mainWindowViewable(pid) ? "on screen" : "not on screen", program.errors())));
    }
    program.stop();
    stopHost();
}

FROSTWICK_DESKTOP_TEST_MAIN(StartupTrayTest)
#include "tst_startup_tray.moc"
