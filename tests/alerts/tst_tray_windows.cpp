// The tray icon and balloon of the whole program through Qt's windows
// platform and the shell's notification area: Wine's, when the Windows build
// is tested on Linux. The icon and the balloon are looked for among the
// shell's windows, and the double-click is given to the icon's own window,
// so the shell passes it on as it passes on a user's.
#include "AlertFakes.h"
#include "ComponentTest.h"
#include "FakePageSource.h"
#include "TestEnvironment.h"

#include "Program.h"
#include "ProgramServices.h"
#include "MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QSystemTrayIcon>
#include <QTest>

#include <windows.h>

#include <memory>

namespace {

QString classOf(HWND w)
{
    wchar_t name[256] = {};
    GetClassNameW(w, name, 256);
    return QString::fromWCharArray(name);
}

// The shell's windows of one class, anywhere below the desktop, that are shown.
QList<HWND> shownWindows(const QString &className)
{
    struct Search {
        QString className;
        QList<HWND> found;
    } search{className, {}};
    auto visit = [](HWND w, LPARAM p) -> BOOL {
        auto *s = reinterpret_cast<Search *>(p);
        if (IsWindowVisible(w) && classOf(w) == s->className)
            s->found.append(w);
        return TRUE;
    };
    EnumWindows(visit, LPARAM(&search));
    const QList<HWND> tops = [] {
        QList<HWND> all;
        EnumWindows([](HWND w, LPARAM p) -> BOOL { reinterpret_cast<QList<HWND> *>(p)->append(w); return TRUE; },
                    LPARAM(&all));
        return all;
    }();
    for (HWND top : tops)
        EnumChildWindows(top, visit, LPARAM(&search));
    return search.found;
}

QString shownClasses()
{
    QStringList names;
    EnumWindows([](HWND w, LPARAM p) -> BOOL {
        if (IsWindowVisible(w)) {
            auto *out = reinterpret_cast<QStringList *>(p);
            out->append(classOf(w));
            EnumChildWindows(w, [](HWND c, LPARAM q) -> BOOL {
                reinterpret_cast<QStringList *>(q)->append(QStringLiteral("child ") + classOf(c)
                                                           + (IsWindowVisible(c) ? QString() : QStringLiteral(" (hidden)")));
                return TRUE;
            }, p);
        }
        return TRUE;
    }, LPARAM(&names));
    return names.join(u", ");
}

// The icon windows of Wine's notification area; on Windows the icons are
// drawn by the task bar and have no windows of their own.
constexpr auto IconClass = L"__winex11_tray_icon";
constexpr auto BalloonClass = L"tooltips_class32";

QString pageWith(const QString &status)
{
    return QStringLiteral("<html>\r\n<a name=\"A\">A</a> &nbsp; TOP</a>\r\n\r\n"
                          "<div class=\"large\">Lincoln Elementary</div><div class=\"small\">Riverton</div>"
                          "<div class=\"medium\"><b>%1</b></div><div class=\"small\">6:05 AM</div>\r\n</html>\r\n")
        .arg(status);
}

} // namespace

class TrayWindowsTest : public ComponentTest {
    Q_OBJECT
private slots:
    void trayBalloonAndDoubleClickRestore();
};

void TrayWindowsTest::trayBalloonAndDoubleClickRestore()
{
    FROSTWICK_REQUIRE_COMPONENT(QSystemTrayIcon::isSystemTrayAvailable(), QStringLiteral("no notification area"));
    IsolatedEnvironment env;
    QFile list(QStringLiteral("Schools.txt"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("Lincoln Elementary\r\n\r\n");
    list.close();

    ProgramServices s;
    auto pages = std::make_unique<FakePageSource>();
    FakePageSource &page = *pages;
    s.pages = std::move(pages);
    auto player = std::make_unique<RecordingPlayer>();
    RecordingPlayer &song = *player;
    s.player = std::move(player);
    Program program(std::move(s));   // the real tray icon, on the real shell
    QVERIFY(program.start());
    MainWindow &window = program.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const qsizetype iconsBefore = shownWindows(QString::fromWCharArray(IconClass)).size();

    program.sendToTray();
    QVERIFY(program.tray().inTray());
    QTRY_VERIFY(!window.isVisible());
    QTRY_VERIFY2_WITH_TIMEOUT(shownWindows(QString::fromWCharArray(IconClass)).size() == iconsBefore + 1,
                              qPrintable(QStringLiteral("shown: ") + shownClasses()), 10000);

    // News while in the tray: a balloon from the shell, and the song.
    page.page = pageWith(QStringLiteral("Closed"));
    program.checkNow();
    QTRY_VERIFY2_WITH_TIMEOUT(!shownWindows(QString::fromWCharArray(BalloonClass)).isEmpty(),
                              qPrintable(QStringLiteral("shown: ") + shownClasses()), 10000);
    QVERIFY(song.count(QStringLiteral("play")) >= 1);

    // A double-click on the icon brings the window back.
    const QList<HWND> icons = shownWindows(QString::fromWCharArray(IconClass));
    QVERIFY(!icons.isEmpty());
    for (HWND icon : icons) {
        PostMessageW(icon, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        PostMessageW(icon, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        PostMessageW(icon, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
        PostMessageW(icon, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    }
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
    QVERIFY(!program.tray().inTray());
    QTRY_COMPARE_WITH_TIMEOUT(shownWindows(QString::fromWCharArray(IconClass)).size(), iconsBefore, 10000);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TrayWindowsTest test;
    return test.exitCode(QTest::qExec(&test, argc, argv));
}
#include "tst_tray_windows.moc"
