/*
 * Builds the parts of the program, wires them together and runs its start-up and shut-down. The
 * constructor connects everything but starts no checks; start() loads the settings and the watch
 * list, then sets going the timer whose ticks drive the check cycle. Commands from the window
 * arrive as signals and pass on to the cycle or the tray. Exit and a confirmed close meet in
 * endProgram(), which halts the timer and the current check before ending() tells the owner of the
 * event loop to stop.
 */
#include "Program.h"

#include "ActivityLog.h"
#include "MainWindow.h"
#include "ClosingsPageAddress.h"
#include "Clock.h"
#include "ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>

namespace {

QString programFolder(const ProgramServices &services)
{
    return services.programFolder ? services.programFolder() : ProgramFolder::path();
}

QString programPath(const ProgramServices &services)
{
    return StartupOption::programPathIn(programFolder(services), ProgramFolder::separator());
}

} // namespace

QString Program::greetingText() { return QStringLiteral("Frostwick by Quennick is now running"); }
QString Program::closeQuestionText()
{
    return QStringLiteral("Are you sure you wish to terminate this program, rather than let it run in the backround?");
}
QString Program::closeQuestionTitle() { return QStringLiteral("Terminate"); }

// Members are initialised in the order the header declares them, and later ones hold references to
// earlier ones: services must be filled before its pointers are dereferenced, and mainWindow must
// exist before schools and cycle take its activity log. Reordering the declarations can break
// construction.
Program::Program(ProgramServices services_)
    : services(ProgramServices::real(std::move(services_))),
      // A box goes over the window the user is in, else over the main window
      // when it is on screen.
      boxes([this]() -> QWidget * {
          if (QWidget *active = QApplication::activeWindow())
              return active;
          // Read afresh each time a box needs a parent; with the window hidden in the tray, or not
          // yet shown, the box gets none and stands alone.
          return mainWindow && mainWindow->isVisible() ? mainWindow.get() : nullptr;
      }),
      trouble(boxes),
      settingsInEffect(*services.settings),
      optionsModel(*services.settings, settingsInEffect, boxes, trouble),
      // At log-on the program must run where it runs now: its school list is there.
      startup(*services.settings, *services.autostart, programPath(services),
              QDir::toNativeSeparators(QDir::currentPath())),
      settingsLoader(*services.settings, startup, optionsModel, settingsInEffect, trouble),
      mainWindow(std::make_unique<MainWindow>(*services.clock, boxes, services.programIcon)),
      schools(*services.schoolList, tables, mainWindow->activityLog()),
      fetcher(tables, *services.pages, ClosingsPageAddress()),
      trayIcon(*services.trayIcon, *mainWindow),
      songAlert(*services.player, settingsInEffect, services.programFolder),
      pause(*services.clock, *services.pump),
      cycle(tables, fetcher, schools, mainWindow->activityLog(), settingsInEffect, trayIcon, songAlert, pause),
      outageWatch(*services.clock, trayIcon, settingsInEffect)
{
    mainWindow->present(schools, startup, optionsModel);
    mainWindow->setCloseGuard([this] { return mayCloseWindow(); });
    connect(mainWindow.get(), &MainWindow::checkNowRequested, this, &Program::checkNow);
    connect(mainWindow.get(), &MainWindow::exitRequested, this, &Program::exitProgram);
    connect(mainWindow.get(), &MainWindow::sendToTrayRequested, this, &Program::sendToTray);
    connect(&cycle, &CheckCycle::pageSchoolNamesRead, mainWindow.get(), &MainWindow::offerSchoolNames);
    connect(&cycle, &CheckCycle::checkEnded, &outageWatch, &PageOutageWatch::checkEnded);
    connect(&outageWatch, &PageOutageWatch::balloonDue, this,
            [this](const QString &text, const QString &title, qint32 icon) { trayIcon.showBalloon(text, title, icon); });
    connect(mainWindow.get(), &MainWindow::restoredByUser, this, [this] { trayIcon.windowRestoredByUser(); });
    // The icon's menu carries the File menu's own commands.
    services.trayIcon->setMenuActions({mainWindow->findChild<QAction *>(QStringLiteral("Update")),
                                       mainWindow->findChild<QAction *>(QStringLiteral("Exit"))});

    // Only the interval is set here, one second; ticks begin once start() has loaded the list.
    timer.setInterval(1000);
    connect(&timer, &QTimer::timeout, &cycle, &CheckCycle::checkTimerTick);
}

Program::~Program()
{
    timer.stop();
    // The window's bindings refer to the parts below; it goes first.
    mainWindow.reset();
}

bool Program::start()
{
    // Only reading the settings can fail in a way the program recovers
    // from, by going back to the defaults.
    settingsLoader.loadOrRecover();

    // The tray's tooltip comes from caption(), which returns the window title, so the title is set
    // before the window may go into the tray.
    mainWindow->setWindowTitle(MainWindow::captionText());
    if (startup.isChecked())
        trayIcon.startInTray();
    tables.reset();
    if (!schools.loadSchoolList()) {
        // Leaving here keeps the timer stopped and the greeting unlogged; main() then returns 1
        // without entering the event loop.
        boxes.tell(Messages::Kind::Error, WatchList::loadErrorTitle(), WatchList::loadErrorText());
        return false;
    }
    mainWindow->activityLog().logEntry({{LogColour::Green, greetingText()}});
    timer.start();
    return true;
}

void Program::checkNow()
{
    cycle.runCheck();
}

void Program::sendToTray()
{
    trayIcon.sendToTray();
}

void Program::bringForward()
{
    if (trayIcon.inTray())
        trayIcon.restoreFromTray();
    else
        mainWindow->showRestored();
}

void Program::exitProgram()
{
    mainWindow->saveListBeforeExit();
    endProgram();
}

void Program::endProgram()
{
    // Set before ending() goes out, so that a close event arriving during shut-down passes
    // mayCloseWindow() without asking the question again.
    endingNow = true;
    timer.stop();
    // Exit can come from a pause inside a check: that check goes no further.
    pause.interrupt();
    cycle.abandon();
    emit ending();
}

bool Program::mayCloseWindow()
{
    if (endingNow)
        return true;
    if (boxes.ask(closeQuestionTitle(), closeQuestionText())) {
        endProgram();
        return true;
    }
    // Answering No keeps the program running in the tray; the false makes closeEvent() ignore the
    // event, so the window is not closed.
    trayIcon.sendToTray();
    return false;
}
