// The main window as a user meets it: real widgets (offscreen), a real
// settings file and "Schools.txt" in a private folder, and fakes only for the
// page, the notification area and the song player.

#include "FakePageSource.h"
#include "FilePermissions.h"
#include "ProgramRun.h"

#include "ActivityLog.h"
#include "MainWindow.h"
#include "MainWindowLayout.h"
#include "SchoolListFile.h"
#include "Twips.h"
#include "XdgPaths.h"

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// Reads through a QSettings of its own, not through the program's settings object, so a test sees
// what was really stored. A missing key comes back as an empty string, which cannot pass for "0"
// or "1".
QString stored(const char *name)
{
    QSettings s(ProgramRun::settingsFile(), QSettings::IniFormat);
    return s.value(QLatin1String(name)).toString();
}

// Seeds the settings for a run, so it has to be called before the program is made and started. The
// values are written out when the local QSettings is destroyed, at the latest on return from here.
void store(const QMap<QString, QString> &values)
{
    QSettings s(ProgramRun::settingsFile(), QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it)
        s.setValue(it.key(), it.value());
}

// One entry in the order name, town, status, time. Tests that use this page expect "Closed" to be
// logged as the status of Lincoln Elementary, and a second check of the same page to find nothing
// new.
const QString DemoPage = QStringLiteral(
    "<html>\r\n<a name=\"A\">A</a> &nbsp; TOP</a>\r\n\r\n"
    "<div class=\"large\">Lincoln Elementary</div><div class=\"small\">Riverton</div>"
    "<div class=\"small\">Closed</div><div class=\"small\">6:05 AM</div>\r\n</html>\r\n");

// One program run whose page is a fake the test sets.
struct Run : ProgramRun {
    // Borrowed: the object is handed over inside make(), so this must not be deleted here. It
    // stays null until make() has run.
    FakePageSource *pages = nullptr;

    // Hides the base make() and takes the two flags the other way round: tray first here, fake
    // time first there. Both are bool, so a swapped pair would compile without a word.
    Program &make(bool trayAvailable = true, bool fakeTime = false)
    {
        auto p = std::make_unique<FakePageSource>();
        // Taken before the move, because the unique_ptr is empty afterwards and the test still has
        // to set the page and count the calls.
        pages = p.get();
        return ProgramRun::make(std::move(p), fakeTime, trayAvailable);
    }
};

} // namespace

// Qt Test runs the private slots in the order declared and calls a test once for each row of the
// _data slot of the same name. Each test builds its own Run, and what it writes to "Schools.txt"
// or the settings before start() is what the program finds there.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartStoresDefaultsAndGreets();
    void startsInTheTrayWhenRunOnStartupIsOn();
    void layoutFollowsTheTwipsTable();
    void menusInOrderWithTheirCaptions();
    void controlsCarryNamesForScreenReaders();
    void checkForUpdatesAndTheTimerBothCheck();
    void runOnStartupBoxWritesAndRemovesTheEntry();
    void tickedStartupBoxLooksEnabled_data();
    void tickedStartupBoxLooksEnabled();
    void closeQuestion_data();
    void closeQuestion();
    void exitSavesTheList();
    void unwritableListEndsTheProgram();
    void optionsOpenWithoutBlocking();
    void restoringFromTheTaskbarWithoutATray();
    void anotherStartBringsTheWindowForward_data();
    void anotherStartBringsTheWindowForward();
    void schoolBoxOffersThePageNames_data();
    void schoolBoxOffersThePageNames();
    void chosenNameMatchesExactly();
    void exitDuringABalloonPauseEndsTheCheck();
    void halfAnHourWithoutThePageTellsTheTray();
};

void MainWindowTest::firstStartStoresDefaultsAndGreets()
{
    Run run;
    Program &p = run.make();
    MainWindow &w = p.window();
    // Nothing was stored and no list was written beforehand, so the values and the "Schools.txt"
    // checked below come from this start.
    QVERIFY(p.start());

    QCOMPARE(w.windowTitle(), QStringLiteral("Frostwick v1.0.5 by Quennick"));
    QCOMPARE(stored("Startup"), QStringLiteral("0"));
    QCOMPARE(stored("PlaySong"), QStringLiteral("1"));
    QCOMPARE(stored("ShowPopup"), QStringLiteral("1"));
    QCOMPARE(stored("CheckDelay"), QStringLiteral("60"));
    QCOMPARE(stored("SongLength"), QStringLiteral("60"));
    QCOMPARE(stored("SongTitle"), QStringLiteral("frostwick.wma"));
    QVERIFY(!QFile::exists(XdgPaths::autostartFile()));

    QVERIFY(QFile::exists(QStringLiteral("Schools.txt")));
    QCOMPARE(p.watchList().count(), 0);
    QVERIFY(run.logText().endsWith(QStringLiteral("] Frostwick by Quennick is now running\n")));
    QVERIFY(!p.tray().inTray());
    QCOMPARE(p.settings().checkDelaySeconds(), qint16(60));
    QCOMPARE(p.settings().songLengthSeconds(), qint16(60));
    QVERIFY(p.checkTimer().isActive());
    // The timer ticks once a second although the delay is 60 seconds: ticks are counted up to the
    // delay, so the interval itself does not depend on the setting.
    QCOMPARE(p.checkTimer().interval(), 1000);
    QVERIFY(!p.song().stopTimerActive());
    QCOMPARE(run.pages->calls(), 0);   // start-up itself does not check
}

void MainWindowTest::startsInTheTrayWhenRunOnStartupIsOn()
{
    Run run;
    // Has to come before start(), which decides from "Startup" whether the window goes to the
    // tray.
    store({{"Startup", "1"}, {"CheckDelay", "60"}, {"PlaySong", "1"}, {"ShowPopup", "1"},
           {"SongLength", "60"}, {"SongTitle", "frostwick.wma"}});
    // A folder set before the program is made, so that the path found in the autostart entry below
    // can only have come from this run.
    run.folder = QStringLiteral("/moved/here");
    Program &p = run.make();
    MainWindow &w = p.window();
    QVERIFY(p.start());

    QVERIFY(p.tray().inTray());
    QVERIFY(!w.isVisible());
    // first() must not be called on an empty list, and a failed QVERIFY leaves the test before
    // that can happen.
    QVERIFY(!run.area->calls.isEmpty());
    QCOMPARE(run.area->calls.first().kind, RecordingTrayIcon::Show);
    QCOMPARE(run.area->calls.first().tooltip, w.windowTitle());
    // Every start with the box on rewrites the entry with the current folder.
    QVERIFY(readBytes(XdgPaths::autostartFile()).contains("/moved/here/Frostwick"));
}

// Twips are 1440 to the inch, so a pixel at 96 dpi is 15 of them: the client area of 10425 by 3675
// is then 695 by 245 pixels, and the log of 7575 by 3615 is 505 by 241. The expected values are
// worked out at the screen's own dpi, so the test is not tied to 96.
void MainWindowTest::layoutFollowsTheTwipsTable()
{
    Run run;
    Program &p = run.make();
    MainWindow &w = p.window();
    QVERIFY(p.start());
    w.show();
    const qreal dpi = w.screen()->logicalDotsPerInch();
    QCOMPARE(w.centralWidget()->size(), twipsSize(10425, 3675, dpi));
    // The one pixel of slack lets the central widget touch or overlap the bottom edge of the menu
    // bar, but not slide further under it.
    QVERIFY(w.centralWidget()->y() >= w.menuBar()->height() - 1);

    const struct {
        const char *name;
        QRect twips;
    } controls[] = {
        {"CheckingSchools", MainWindowLayout::SchoolList}, {"txtSchool", MainWindowLayout::SchoolText},
        {"AddSchool", MainWindowLayout::AddButton},             {"RemoveSchool", MainWindowLayout::RemoveButton},
        {"Startup", MainWindowLayout::StartupBox},
    };
    // The widgets are found by object name, so renaming one in the window breaks this lookup. The
    // name is the failure message, which tells which row of the table went wrong.
    for (const auto &c : controls) {
        auto *widget = w.findChild<QWidget *>(QLatin1String(c.name));
        QVERIFY2(widget, c.name);
        const QRect &t = c.twips;
        QCOMPARE(widget->geometry(), twipsRect(t.x(), t.y(), t.width(), t.height(), dpi));
    }
    QCOMPARE(w.activityLog().geometry(), twipsRect(0, 0, 7575, 3615, dpi));
    // Fixed size: the user cannot resize it.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("txtSchool"))->text(),
             QStringLiteral("Type a School to Monitor Here!"));
}

void MainWindowTest::menusInOrderWithTheirCaptions()
{
    // The program is made but not started: the menus have to be complete as soon as the window
    // exists.
    Run run;
    Program &p = run.make();
    MainWindow &w = p.window();
    QStringList bar;
    for (QAction *a : w.menuBar()->actions())
        bar << a->text();
    // text() returns the caption with its ampersand, so this also fixes which letter is the
    // keyboard mnemonic of File and Help.
    QCOMPARE(bar, (QStringList{"&File", "&Help", "Send to System Tray"}));

    // Only for entries that open a menu: menu() is null on a plain action and would be
    // dereferenced here.
    auto captions = [](QAction *menuAction) {
        QStringList out;
        for (QAction *a : menuAction->menu()->actions())
            out << a->text();
        return out;
    };
    QCOMPARE(captions(w.menuBar()->actions().at(0)), (QStringList{"Check for Updates", "Options", "Exit"}));
    QCOMPARE(captions(w.menuBar()->actions().at(1)), (QStringList{"About", "Using the Program"}));
}

void MainWindowTest::controlsCarryNamesForScreenReaders()
{
    Run run;
    Program &p = run.make();
    MainWindow &w = p.window();
    QCOMPARE(w.activityLog().accessibleName(), QStringLiteral("Activity log"));
    QCOMPARE(w.findChild<QListWidget *>(QStringLiteral("CheckingSchools"))->accessibleName(),
             QStringLiteral("Watched schools"));
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("txtSchool"))->accessibleName(),
             QStringLiteral("School to watch"));
    // The buttons and the box are checked by their text, because Qt gives a button's text to a
    // screen reader when no accessible name is set. The log, the list and the edit line have no
    // such caption and need a name of their own.
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("AddSchool"))->text(), QStringLiteral("Add School"));
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("RemoveSchool"))->text(), QStringLiteral("Remove School"));
    QCOMPARE(w.findChild<QCheckBox *>(QStringLiteral("Startup"))->text(), QStringLiteral("Run on Startup"));
}

void MainWindowTest::checkForUpdatesAndTheTimerBothCheck()
{
    Run run;
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), "Lincoln Elementary\r\n\r\n"));
    Program &p = run.make();
    QVERIFY(p.start());
    // Set after start() and before the first check, which is early enough since start-up does not
    // read the page.
    run.pages->page = DemoPage;

    p.checkNow();
    // Counts reads of the page, so it shows that the menu's check really went to the source rather
    // than only writing to the log.
    QCOMPARE(run.pages->calls(), 1);
    QVERIFY(run.logText().contains(QStringLiteral("] New Information!\n")));
    QVERIFY(run.logText().contains(QStringLiteral("] School Status: Closed\n")));
    QCOMPARE(p.checkCycle().checkTicks(), qint16(0));   // the menu leaves the count alone

    // The timer drives the same check: 61 ticks with the default delay.
    p.checkTimer().setInterval(1);
    QTRY_COMPARE_WITH_TIMEOUT(run.pages->calls(), 2, 10000);
    // The page has not changed since the first check, so the second reports nothing new instead of
    // repeating the status.
    QVERIFY(run.logText().contains(
        QStringLiteral("] No new information available at this time for Lincoln Elementary.\n")));
}

void MainWindowTest::runOnStartupBoxWritesAndRemovesTheEntry()
{
    Run run;
    Program &p = run.make();
    MainWindow &w = p.window();
    QVERIFY(p.start());
    auto *box = w.findChild<QCheckBox *>(QStringLiteral("Startup"));
    w.show();

    // Aimed at the left edge, where the square is drawn. The middle of the widget, where a click
    // goes by default, may lie beyond the caption, and a check box ignores clicks there.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QVERIFY(box->isChecked());
    QCOMPARE(stored("Startup"), QStringLiteral("1"));
    QVERIFY(readBytes(XdgPaths::autostartFile()).contains("Exec=\"/opt/frostwick/Frostwick\""));

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QVERIFY(!box->isChecked());
    QCOMPARE(stored("Startup"), QStringLiteral("0"));
    // Unticking has to delete the entry, not just store "0", or the desktop would go on starting
    // the program at login.
    QVERIFY(!QFile::exists(XdgPaths::autostartFile()));
}

// One row for each style this Qt installation offers, so the number of rows differs between
// machines.
void MainWindowTest::tickedStartupBoxLooksEnabled_data()
{
    QTest::addColumn<QString>("style");
    for (const QString &key : QStyleFactory::keys())
        QTest::newRow(qPrintable(key)) << key;
}

// The caption is white over the window's black; the box's face and its mark
// keep the style's colours, so ticked and dimmed marks are dark on the white
// face, as on an enabled box, and the caption stays as white as unticked.
void MainWindowTest::tickedStartupBoxLooksEnabled()
{
    QFETCH(QString, style);
    Run run;
    Program &p = run.make();
    MainWindow &w = p.window();
    QVERIFY(p.start());
    auto *box = w.findChild<QCheckBox *>(QStringLiteral("Startup"));
    // setStyle() does not take ownership, so the test keeps the style alive for as long as the box
    // draws with it. It is declared after run and therefore destroyed before the window, which is
    // why the box is given its default style back further down.
    const std::unique_ptr<QStyle> drawnBy(QStyleFactory::create(style));
    box->setStyle(drawnBy.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QStyleOptionButton option;
    option.initFrom(box);
    // Both rectangles are in the box's own coordinates. The picture taken below covers exactly the
    // box, so they can be used on it without an offset.
    const QRect mark = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    const QRect caption = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    struct Counts {
        int dark, white;
    };
    // Takes a fresh picture at each call and counts dark pixels in the mark and near-white ones in
    // the caption, so that the three states are measured in the same way.
    const auto drawn = [&] {
        const QImage onBlack = w.grab(QRect(box->mapTo(&w, QPoint()), box->size())).toImage();   // over the window's black
        // Counts one sample per logical pixel, scaled to the picture's real pixels: with a ratio
        // of 2, the point (10, 6) is read at (20, 12). bottom() and right() are the last row and
        // column inside a QRect, hence the <= in both loops.
        auto count = [&](const QRect &area, auto test) {
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    n += test(QColor(onBlack.pixel(QPoint(x, y) * onBlack.devicePixelRatio())).lightness()) ? 1 : 0;
            return n;
        };
        // Lightness runs from 0 to 255. Below 128 counts as dark and above 230 as white, so the
        // greys of smoothed text edges are left out of the caption's count.
        return Counts{count(mark, [](int l) { return l < 128; }), count(caption, [](int l) { return l > 230; })};
    };

    // The baseline: an empty square still has a dark frame in some styles, so the later counts are
    // compared with this one and not with zero.
    const Counts unticked = drawn();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QVERIFY(box->isChecked());
    QVERIFY(box->isEnabled());
    const Counts ticked = drawn();
    {
        // Without the blocker the program would take the change for a user's click and act on it.
        // Only the drawing is of interest here.
        const QSignalBlocker quiet(box);   // a dimmed box comes only from the store
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    }
    const Counts dimmed = drawn();
    box->setStyle(nullptr);

    // The margin keeps a stray pixel or two from passing for a mark: with 30 dark pixels unticked,
    // at least 35 are needed.
    QVERIFY2(ticked.dark > unticked.dark + 4, qPrintable(QStringLiteral("dark pixels of the mark: %1 ticked, %2 unticked")
                                                             .arg(ticked.dark).arg(unticked.dark)));
    QVERIFY2(dimmed.dark > unticked.dark + 4, qPrintable(QStringLiteral("dark pixels of the mark: %1 dimmed, %2 unticked")
                                                             .arg(dimmed.dark).arg(unticked.dark)));
    // Guards the comparison after it, which would also hold if no white caption were drawn at all
    // and both counts were 0.
    QVERIFY(unticked.white > 20);
    QCOMPARE(ticked.white, unticked.white);
}

// The button pressed, and whether the program must then end. Neither answer may write the list.
void MainWindowTest::closeQuestion_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ends");
    QTest::newRow("Yes ends without saving") << "Yes" << true;
    QTest::newRow("No goes to the tray") << "No" << false;
}

void MainWindowTest::closeQuestion()
{
    QFETCH(QString, answer);
    QFETCH(bool, ends);
    Run run;
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), "Lincoln Elementary\r\n\r\n"));
    Program &p = run.make();
    MainWindow &w = p.window();
    QVERIFY(p.start());
    w.show();
    // Changed behind the program's back: only a save would put it back.
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), "edited elsewhere\r\n"));
    // The spy records only what is emitted after it is made, so it has to exist before the window
    // is closed.
    QSignalSpy ending(&p, &Program::ending);

    ModalAnswer box;
    // Arranged before close(), because close() does not return until the question has been
    // answered. With the two calls swapped the test would hang.
    answerNextModal(box, answer);
    w.close();

    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Terminate"));
    QCOMPARE(box.text, QStringLiteral("Are you sure you wish to terminate this program, rather than let it run in the "
                                      "backround?"));
    QCOMPARE(box.icon, int(QMessageBox::Question));
    QCOMPARE(ending.count(), ends ? 1 : 0);
    // Yes ends the program without passing through the tray; No keeps it running there. The window
    // is gone from the screen in both cases, so its visibility alone would not tell them apart.
    QCOMPARE(p.tray().inTray(), !ends);
    QCOMPARE(w.isVisible(), false);
    QCOMPARE(readBytes(QStringLiteral("Schools.txt")), QByteArray("edited elsewhere\r\n"));
}

void MainWindowTest::exitSavesTheList()
{
    Run run;
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), "Lincoln Elementary\r\n\r\n"));
    Program &p = run.make();
    QVERIFY(p.start());
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), "edited elsewhere\r\n"));
    QSignalSpy ending(&p, &Program::ending);

    // The counterpart of closing with Yes: leaving this way writes the list as it was loaded, over
    // the edit made on disk in the meantime.
    p.exitProgram();
    QCOMPARE(ending.count(), 1);
    QCOMPARE(readBytes(QStringLiteral("Schools.txt")), QByteArray("Lincoln Elementary\r\n\r\n"));
}

void MainWindowTest::unwritableListEndsTheProgram()
{
    Run run;
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), "Lincoln Elementary\r\n\r\n"));
    // Takes away the right to write but leaves the file readable, so the start fails over a list
    // that it could still have read.
    QFile::setPermissions(QStringLiteral("Schools.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    FilePermissionsEnforced enforced;
    // Permission bits do not bind an account such as root. The start would then succeed, so the
    // test is skipped rather than failed.
    if (!enforced.active())
        QSKIP("file permissions cannot be made to bind here");
    Program &p = run.make();

    ModalAnswer box;
    // The error box is modal and opens inside start(), so its answer has to be waiting before that
    // call.
    answerNextModal(box);
    QVERIFY(!p.start());
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.text, QStringLiteral("Error loading school list."));
    QCOMPARE(box.icon, int(QMessageBox::Critical));
    // The greeting may only be logged by a start that succeeded.
    QVERIFY(!run.logText().contains(QStringLiteral("is now running")));
}

void MainWindowTest::optionsOpenWithoutBlocking()
{
    Run run;
    Program &p = run.make();
    MainWindow &w = p.window();
    QVERIFY(p.start());
    w.show();
    // Were the options run as a modal dialog, trigger() would not return until they were closed,
    // and the test would stop here.
    w.findChild<QAction *>(QStringLiteral("Options"))->trigger();
    QWidget *options = nullptr;
    // The test is handed no pointer to the options window, so it is picked out by title among the
    // visible top-level windows.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == QStringLiteral("Frostwick Program Options"))
            options = top;
    }
    QVERIFY(options);
    QVERIFY(!options->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    // The main window still answers while the options are open.
    p.checkNow();
    QVERIFY(run.logText().contains(QStringLiteral("Checking the status of your Schools.")));
}

void MainWindowTest::restoringFromTheTaskbarWithoutATray()
{
    Run run;
    Program &p = run.make(/*trayAvailable=*/false);
    MainWindow &w = p.window();
    QVERIFY(p.start());
    w.show();
    // On screen first: the report on a window first shown minimised is the
    // window manager's, not the user's.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // With no notification area to go to, the window is minimised, yet the program still counts as
    // being in the tray.
    p.sendToTray();
    QVERIFY(p.tray().inTray());
    QVERIFY(w.isMinimized());
    QVERIFY(w.isVisible());   // minimised, not hidden: the taskbar brings it back

    // Clears only the minimised bit and keeps the other states, much as a click in the taskbar
    // would. The program has to notice the change of state by itself and leave the tray, as
    // nothing else is called.
    w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
    QVERIFY(!p.tray().inTray());
    // The icon is told to hide even though no notification area was available.
    QCOMPARE(run.area->kinds().last(), RecordingTrayIcon::Hide);
}

// What a second start on the same list asks of the running copy.
void MainWindowTest::anotherStartBringsTheWindowForward_data()
{
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("sentToTray");
    QTest::newRow("hidden in the notification area") << true << true;
    QTest::newRow("minimised, no notification area") << false << true;
    QTest::newRow("minimised by the user") << true << false;
}

void MainWindowTest::anotherStartBringsTheWindowForward()
{
    QFETCH(bool, trayAvailable);
    QFETCH(bool, sentToTray);
    Run run;
    Program &p = run.make(trayAvailable);
    MainWindow &w = p.window();
    QVERIFY(p.start());
    w.show();
    if (sentToTray)
        p.sendToTray();
    else
        w.showMinimized();

    // One call has to undo all three states: hidden, minimised by the program and minimised by the
    // user.
    p.bringForward();
    QVERIFY(w.isVisible());
    QVERIFY(!w.isMinimized());
    QVERIFY(!p.tray().inTray());
    if (sentToTray)
        QCOMPARE(run.area->kinds().last(), RecordingTrayIcon::Hide);
}

// Built to mislead a loose reader: a large heading stands before the list, the town Lincoln Park
// shares a word with a school, and one name holds an entity that must be kept undecoded.
const QString NamesPage = QStringLiteral(
    "<html><div class=\"large\">Weather Desk</div>\r\n<a name=\"A\">A</a> &nbsp; TOP</a>\r\n\r\n"
    "<div class=\"large\">Lincoln Elementary</div><div class=\"small\">Riverton</div>"
    "<div class=\"medium\">Closed</div><div class=\"small\">6:05 AM</div>\r\n"
    "<div class=\"large\">St. Mary&#39;s School</div><div class=\"small\">Lincoln Park</div>"
    "<div class=\"medium\">Delayed</div><div class=\"small\">6:10 AM</div>\r\n</html>\r\n");

// The text typed and the names that must then be offered, in page order. "linc" stands in both a
// name and the town Lincoln Park but gives only Lincoln Elementary, and "l" finds the second
// school through the last letter of "School".
void MainWindowTest::schoolBoxOffersThePageNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offers");
    QTest::newRow("start of a name") << QStringLiteral("linc") << QStringList{"Lincoln Elementary"};
    QTest::newRow("inside a name, any case") << QStringLiteral("MARY") << QStringList{"St. Mary&#39;s School"};
    QTest::newRow("in two names") << QStringLiteral("l") << QStringList{"Lincoln Elementary", "St. Mary&#39;s School"};
    QTest::newRow("a town is not a name") << QStringLiteral("Park") << QStringList{};
    QTest::newRow("nor a status") << QStringLiteral("Closed") << QStringList{};
    QTest::newRow("nor what comes before the list") << QStringLiteral("Weather") << QStringList{};
}

void MainWindowTest::schoolBoxOffersThePageNames()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, offers);
    Run run;
    // The watched school is not on the page and is in none of the expected offers, so the names
    // can only come from the page.
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), "Riverton High\r\n\r\n"));
    Program &p = run.make();
    QVERIFY(p.start());
    auto *box = p.window().findChild<QLineEdit *>(QStringLiteral("txtSchool"));
    QVERIFY(box && box->completer());
    QCOMPARE(box->completer()->model()->rowCount(), 0);   // nothing before a check has read the page

    run.pages->page = NamesPage;
    p.checkNow();
    QCompleter &completer = *box->completer();
    // Sets the prefix directly instead of typing, so the test needs neither focus nor a popup and
    // the hint in the box is left untouched.
    completer.setCompletionPrefix(typed);
    QStringList shown;
    // completionModel() holds only the rows that match the prefix, while model() used above holds
    // the whole set of names.
    for (int row = 0; row < completer.completionModel()->rowCount(); ++row)
        shown.append(completer.completionModel()->index(row, 0).data().toString());
    QCOMPARE(shown, offers);
    QCOMPARE(completer.popup()->accessibleName(), QStringLiteral("School names on the page"));
    QCOMPARE(box->text(), QStringLiteral("Type a School to Monitor Here!"));   // the hint stays
}

// The name chosen is the page's line, entity and all, so
// the exact match finds it.
void MainWindowTest::chosenNameMatchesExactly()
{
    Run run;
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), "Riverton High\r\n\r\n"));
    Program &p = run.make();
    QVERIFY(p.start());
    p.window().show();
    p.window().activateWindow();
    // Key presses and the completer's popup depend on the window having the focus, so the test
    // waits for it to become active.
    QVERIFY(QTest::qWaitForWindowActive(&p.window()));
    run.pages->page = NamesPage;
    p.checkNow();
    auto *box = p.window().findChild<QLineEdit *>(QStringLiteral("txtSchool"));
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    // The click has cleared the hint. Otherwise the keys below would be added to it and the prefix
    // would match no school.
    QCOMPARE(box->text(), QString());
    QTest::keyClicks(box, QStringLiteral("mary"));
    QCompleter &completer = *box->completer();
    QAbstractItemView &popup = *completer.popup();
    QTRY_VERIFY(popup.isVisible());
    QCOMPARE(popup.model()->rowCount(), 1);
    // Item views take mouse events on their viewport, and visualRect() is given in the viewport's
    // coordinates, so both have to be used together.
    QTest::mouseClick(popup.viewport(), Qt::LeftButton, {}, popup.visualRect(popup.model()->index(0, 0)).center());
    QCOMPARE(box->text(), QStringLiteral("St. Mary&#39;s School"));
    QTest::mouseClick(p.window().findChild<QPushButton *>(QStringLiteral("AddSchool")), Qt::LeftButton);
    // Adding a school writes the file at once, without waiting for Exit. The new name follows the
    // old one and the empty line still ends the list.
    QCOMPARE(readBytes(QStringLiteral("Schools.txt")), QByteArray("Riverton High\r\nSt. Mary&#39;s School\r\n\r\n"));

    p.checkNow();
    QVERIFY2(run.logText().contains(QStringLiteral("] School Name: St. Mary&#39;s School\n")), qPrintable(run.logText()));
    QVERIFY(run.logText().contains(QStringLiteral("] School Status: Delayed\n")));
}

void MainWindowTest::exitDuringABalloonPauseEndsTheCheck()
{
    Run run;
    // Both schools are on the page with news, so an undisturbed check would have something to
    // report for each of them.
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), "Lincoln Elementary\r\nRiverton High\r\n\r\n"));
    Program &p = run.make(/*trayAvailable=*/true, /*fakeTime=*/true);
    QVERIFY(p.start());
    QString page = DemoPage;
    page.replace(QStringLiteral("</html>"),
                 QStringLiteral("<div class=\"large\">Riverton High</div><div class=\"small\">Riverton</div>"
                                "<div class=\"small\">Delayed 2 Hours</div><div class=\"small\">6:10 AM</div>\r\n"
                                "</html>"));
    run.pages->page = page;
    p.sendToTray();
    QSignalSpy ending(&p, &Program::ending);
    // Stands in for a user who chooses Exit while the balloon is up: the fake pump calls this
    // during the pause, in the middle of checkNow(). The test on the spy keeps a later round of
    // events from ending the program twice.
    run.pump->onEvents = [&] {
        if (ending.isEmpty())
            p.exitProgram();
    };

    p.checkNow();
    QCOMPARE(ending.count(), 1);
    // The recorded calls also include showing the icon, so the balloons have to be counted by
    // kind.
    int balloons = 0;
    for (const auto &call : run.area->calls)
        balloons += call.kind == RecordingTrayIcon::Balloon ? 1 : 0;
    QCOMPARE(balloons, 1);   // the second school's news waits for the next run
    QVERIFY(run.logText().contains(QStringLiteral("School Name: Lincoln Elementary")));
    QVERIFY(!run.logText().contains(QStringLiteral("School Name: Riverton High")));
    QCOMPARE(run.pump->sleptMs, 100);   // the pause stopped at its first step
    p.checkNow();
    QCOMPARE(run.pages->calls(), 2);    // and no check starts after Exit
}

// The program wires the outage balloons to its tray: half an hour of checks
// that got no page while in the tray shows one, the page's return one more,
// and neither plays the song.
void MainWindowTest::halfAnHourWithoutThePageTellsTheTray()
{
    Run run;
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), "Lincoln Elementary\r\n\r\n"));
    Program &p = run.make(/*trayAvailable=*/true, /*fakeTime=*/true);
    QVERIFY(p.start());
    run.pages->page = DemoPage;
    // Done while the window is still open, so the school's status is already known before the tray
    // is entered. The page's return later then brings no news and no balloon about the school.
    p.checkNow();
    p.sendToTray();

    run.pages->page.clear();   // what a failed download gives
    // 31 checks, at minutes 0 to 30. The clock moves on after each one, so the last failed check
    // comes exactly 30 minutes after the first, and the page returns at minute 31.
    for (int minute = 0; minute <= 30; ++minute) {
        p.checkNow();
        run.clock->advanceMs(60 * 1000);
    }
    run.pages->page = DemoPage;
    p.checkNow();

    QList<RecordingTrayIcon::Call> balloons;
    for (const auto &call : run.area->calls) {
        if (call.kind == RecordingTrayIcon::Balloon)
            balloons.append(call);
    }
    // Checked before the list is indexed, since a failed QCOMPARE leaves the test. Exactly two
    // also means that the warning is not repeated and that the earlier failures stay silent.
    QCOMPARE(balloons.size(), 2);
    QCOMPARE(balloons[0].title, QStringLiteral("Frostwick cannot reach the closings page"));
    QCOMPARE(balloons[0].text, QStringLiteral("Reason: no answer."));
    QCOMPARE(balloons[0].icon, TrayIcon::BalloonIcon::Warning);
    QCOMPARE(balloons[1].title, QStringLiteral("Frostwick can reach the closings page again"));
    QCOMPARE(balloons[1].icon, TrayIcon::BalloonIcon::Information);
    QCOMPARE(run.player->count(QStringLiteral("play")), 0);
    // One line for each of the 31 failed checks: an outage is logged every time, even though it is
    // shown in the tray only once.
    QCOMPARE(run.logText().count(QStringLiteral("] No information available at this time for Lincoln Elementary.\n")), 31);
    QVERIFY(run.logText().endsWith(QStringLiteral("] No new information available at this time for Lincoln Elementary.\n")));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
