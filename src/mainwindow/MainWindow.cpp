#include "mainwindow/MainWindow.h"

#include "about/AboutBox.h"
#include "about/HelpWindow.h"
#include "mainwindow/ActivityLog.h"
#include "mainwindow/MainWindowLayout.h"
#include "ui/ProgramIcon.h"
#include "ui/Twips.h"
#include "mainwindow/WatchListBinding.h"
#include "monitor/ClosingsPageAddress.h"
#include "platform/Clock.h"
#include "platform/MediaPlayer.h"
#include "platform/TrayIcon.h"
#include "platform/ProgramFolder.h"
#include "settings/CheckState.h"
#include "settings/OptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

QString programFolder(const ProgramServices &services)
{
    return services.programFolder ? services.programFolder() : ProgramFolder::path();
}

QString programPath(const ProgramServices &services)
{
    return StartupOption::programPathIn(programFolder(services), ProgramFolder::separator());
}

Qt::CheckState boxState(int state)
{
    switch (state) {
    case CheckState::Checked: return Qt::Checked;
    case CheckState::Dimmed: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
    }
}

qreal logicalDpi(const QWidget *widget)
{
    const QScreen *screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

} // namespace

QString MainWindow::captionText() { return QStringLiteral("Frostwick v1.0.5 by Quennick"); }
QString MainWindow::greetingText() { return QStringLiteral("Frostwick by Quennick is now running"); }
QString MainWindow::closeQuestionText()
{
    return QStringLiteral("Are you sure you wish to terminate this program, rather than let it run in the backround?");
}
QString MainWindow::closeQuestionTitle() { return QStringLiteral("Terminate"); }

MainWindow::MainWindow(ProgramServices services_, QWidget *parent)
    : QMainWindow(parent),
      services(ProgramServices::real(std::move(services_))),
      trouble(messages),
      optionsForm(*services.settings, live, messages, trouble),
      startupBox(*services.settings, *services.autostart, programPath(services), programFolder(services)),
      settingsLoader(*services.settings, startupBox, optionsForm, live, trouble),
      SchoolInfo(new ActivityLog(*services.clock)),
      schools(*services.schoolList, tables, *SchoolInfo),
      fetcher(tables, *services.pages, ClosingsPageAddress()),
      trayIcon(*services.trayIcon, *this),
      songAlert(*services.player, optionsForm, live, services.programFolder),
      pause(*services.clock, *services.pump),
      cycle(tables, fetcher, schools, *SchoolInfo, live, trayIcon, songAlert, pause, optionsForm)
{
    setObjectName(QStringLiteral("frmCheck"));
    setWindowIcon(ProgramIcon::icon());
    // A fixed single border with only the close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setCentralWidget(buildControls());
    buildMenus();
    setAccessibleName(captionText());
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    schoolsBinding = new WatchListBinding(schools, *CheckingSchools, *txtSchool, *AddSchool, *RemoveSchool, this);
    bindStartupBox();

    CheckTimer.setInterval(1000);
    connect(&CheckTimer, &QTimer::timeout, &cycle, &CheckCycle::CheckTimerTick);
}

MainWindow::~MainWindow()
{
    CheckTimer.stop();
    delete optionsWindow;
}

QWidget *MainWindow::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setAutoFillBackground(true);
    QPalette black = client->palette();
    black.setColor(QPalette::Window, Qt::black);
    client->setPalette(black);

    // The controls use the small dialog font the layout was drawn for; the
    // log picks its own.
    QFont small = client->font();
    small.setPointSizeF(8);
    client->setFont(small);

    const qreal dpi = logicalDpi(this);
    client->setFixedSize(twipsSize(MainWindowLayout::ClientWidth, MainWindowLayout::ClientHeight, dpi));
    auto place = [dpi](QWidget *w, const QRect &t) { w->setGeometry(twipsRect(t.x(), t.y(), t.width(), t.height(), dpi)); };

    SchoolInfo->setParent(client);
    place(SchoolInfo, MainWindowLayout::SchoolInfo);

    CheckingSchools = new QListWidget(client);
    CheckingSchools->setObjectName(QStringLiteral("CheckingSchools"));
    CheckingSchools->setAccessibleName(QStringLiteral("Watched schools"));
    CheckingSchools->setStyleSheet(QStringLiteral("QListWidget { background: black; color: white; border: 1px solid #808080; }"));
    place(CheckingSchools, MainWindowLayout::CheckingSchools);

    txtSchool = new QLineEdit(client);
    txtSchool->setObjectName(QStringLiteral("txtSchool"));
    txtSchool->setAccessibleName(QStringLiteral("School to watch"));
    txtSchool->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; border: 1px solid #808080; }"));
    place(txtSchool, MainWindowLayout::SchoolText);

    const QString whiteFace = QStringLiteral(
        "QPushButton { background: white; color: black; border: 1px solid #808080; }"
        "QPushButton:pressed { background: #d0d0d0; }"
        "QPushButton:focus { border: 1px dotted black; }");
    AddSchool = new QPushButton(QStringLiteral("Add School"), client);
    AddSchool->setObjectName(QStringLiteral("AddSchool"));
    AddSchool->setStyleSheet(whiteFace);
    place(AddSchool, MainWindowLayout::AddSchool);

    RemoveSchool = new QPushButton(QStringLiteral("Remove School"), client);
    RemoveSchool->setObjectName(QStringLiteral("RemoveSchool"));
    RemoveSchool->setStyleSheet(whiteFace);
    place(RemoveSchool, MainWindowLayout::RemoveSchool);

    Startup = new QCheckBox(QStringLiteral("Run on Startup"), client);
    Startup->setObjectName(QStringLiteral("Startup"));
    // Only the caption's colour is styled: the box keeps its light face and
    // visible check mark over the window's black.
    Startup->setStyleSheet(QStringLiteral("QCheckBox { color: white; }"));
    place(Startup, MainWindowLayout::Startup);

    // The log comes first for a screen reader and the keyboard, then the
    // watch list and its controls.
    setTabOrder(SchoolInfo, CheckingSchools);
    setTabOrder(CheckingSchools, txtSchool);
    setTabOrder(txtSchool, AddSchool);
    setTabOrder(AddSchool, RemoveSchool);
    setTabOrder(RemoveSchool, Startup);
    return client;
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setNativeMenuBar(false);

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction *update = file->addAction(QStringLiteral("Check for Updates"), this, &MainWindow::Update_Click);
    update->setObjectName(QStringLiteral("Update"));
    QAction *options = file->addAction(QStringLiteral("Options"), this, &MainWindow::Options_Click);
    options->setObjectName(QStringLiteral("Options"));
    QAction *exit = file->addAction(QStringLiteral("Exit"), this, &MainWindow::Exit_Click);
    exit->setObjectName(QStringLiteral("Exit"));

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction *about = help->addAction(QStringLiteral("About"), this, &MainWindow::about_Click);
    about->setObjectName(QStringLiteral("about"));
    QAction *use = help->addAction(QStringLiteral("Using the Program"), this, &MainWindow::use_Click);
    use->setObjectName(QStringLiteral("use"));

    QAction *tray = bar->addAction(QStringLiteral("Send to System Tray"), this, &MainWindow::Tray_Click);
    tray->setObjectName(QStringLiteral("Tray"));
}

void MainWindow::bindStartupBox()
{
    auto show = [this](int state) {
        const QSignalBlocker quiet(Startup);
        Startup->setCheckState(boxState(state));
        // A dimmed box comes only from the store; the user toggles between
        // cleared and checked.
        Startup->setTristate(state == CheckState::Dimmed);
    };
    show(startupBox.state());
    connect(&startupBox, &StartupOption::stateChanged, this, show);
    // Any change of the box but show()'s quiet ones: a click, the space bar,
    // or a screen reader's toggle action, which changes the box without a
    // click.
    connect(Startup, &QCheckBox::stateChanged, this, [this, show] {
        startupBox.click();
        show(startupBox.state());
    });
}

bool MainWindow::start()
{
    // One failure trap around the sequence: only reading the settings can
    // fail in a way the program recovers from, by going back to the defaults.
    if (!settingsLoader.LoadSettings())
        settingsLoader.RecoverWithDefaults();

    setWindowTitle(captionText());
    if (startupBox.isChecked())
        trayIcon.SendToTray();
    tables.Reset();
    if (!schools.LoadSchoolList()) {
        WatchListBinding::ShowLoadError(isVisible() ? this : nullptr);
        return false;
    }
    SchoolInfo->LogEntry({{LogColour::Green, greetingText()}});
    CheckTimer.start();
    return true;
}

QString MainWindow::caption() const { return windowTitle(); }
void MainWindow::minimize() { showMinimized(); }
void MainWindow::hide() { QMainWindow::hide(); }

void MainWindow::showNormal()
{
    QMainWindow::showNormal();
    raise();
    activateWindow();
}

void MainWindow::Update_Click()
{
    cycle.RunCheck();
}

void MainWindow::Options_Click()
{
    if (!optionsWindow)
        optionsWindow = new OptionsDialog(optionsForm);
    optionsWindow->showOptions();
}

void MainWindow::Exit_Click()
{
    schoolsBinding->SaveBeforeExit();
    endProgram();
}

namespace {

// One window of each kind at a time; asking again brings it to the front.
template <typename Window>
void showOnce(QPointer<QWidget> &window, QWidget *owner)
{
    if (!window)
        window = new Window(owner);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void MainWindow::about_Click() { showOnce<AboutBox>(aboutWindow, this); }
void MainWindow::use_Click() { showOnce<HelpWindow>(helpWindow, this); }

void MainWindow::Tray_Click() { trayIcon.SendToTray(); }

void MainWindow::endProgram()
{
    endingNow = true;
    CheckTimer.stop();
    // Exit can come from a pause inside a check: that check goes no further.
    pause.Interrupt();
    cycle.Abandon();
    emit ending();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (endingNow) {
        event->accept();
        return;
    }
    QMessageBox question(QMessageBox::Question, closeQuestionTitle(), closeQuestionText(),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::Yes);
    question.setWindowIcon(ProgramIcon::icon());
    if (question.exec() == QMessageBox::Yes) {
        event->accept();
        endProgram();
        return;
    }
    event->ignore();
    trayIcon.SendToTray();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized))
        trayIcon.WindowRestoredByUser();
}
