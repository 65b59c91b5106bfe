#include "MainWindow.h"

#include "AboutBox.h"
#include "HelpWindow.h"
#include "ActivityLog.h"
#include "MainWindowLayout.h"
#include "SchoolNameCompletion.h"
#include "WatchListBinding.h"
#include "OptionsDialog.h"
#include "StartupOption.h"
#include "CheckBoxState.h"
#include "CheckStateChanges.h"
#include "Dpi.h"
#include "ProgramIcon.h"
#include "Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QWindow>

QString MainWindow::captionText() { return QStringLiteral("Frostwick v1.0.5 by Quennick"); }

MainWindow::MainWindow(const Clock &clock, Messages &messages, QWidget *parent)
    : MainWindow(clock, messages, ProgramIcon::icon(), parent)
{
}

MainWindow::MainWindow(const Clock &clock, Messages &messages, const QIcon &icon, QWidget *parent)
    : QMainWindow(parent), messages(messages), logView(new ActivityLog(clock))
{
    setObjectName(QStringLiteral("frmCheck"));
    setWindowIcon(icon);
    // A fixed single border with only the close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setCentralWidget(buildControls());
    buildMenus();
    setAccessibleName(captionText());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

MainWindow::~MainWindow()
{
    delete optionsWindow;
}

void MainWindow::present(WatchList &watchList, StartupOption &startup, OptionsModel &optionsModel)
{
    options = &optionsModel;
    schoolsBinding = new WatchListBinding(watchList, *schoolList, *schoolEdit, *addButton, *removeButton, messages, this);
    schoolNames = new SchoolNameCompletion(*schoolEdit, this);
    bindStartupBox(startup);
}

void MainWindow::offerSchoolNames(const QStringList &names)
{
    if (schoolNames)
        schoolNames->setNames(names);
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

    logView->setParent(client);
    place(logView, MainWindowLayout::LogView);

    schoolList = new QListWidget(client);
    schoolList->setObjectName(QStringLiteral("CheckingSchools"));
    schoolList->setAccessibleName(QStringLiteral("Watched schools"));
    schoolList->setStyleSheet(QStringLiteral("QListWidget { background: black; color: white; border: 1px solid #808080; }"));
    place(schoolList, MainWindowLayout::SchoolList);

    schoolEdit = new QLineEdit(client);
    schoolEdit->setObjectName(QStringLiteral("txtSchool"));
    schoolEdit->setAccessibleName(QStringLiteral("School to watch"));
    schoolEdit->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; border: 1px solid #808080; }"));
    place(schoolEdit, MainWindowLayout::SchoolText);

    const QString whiteFace = QStringLiteral(
        "QPushButton { background: white; color: black; border: 1px solid #808080; }"
        "QPushButton:pressed { background: #d0d0d0; }"
        "QPushButton:focus { border: 1px dotted black; }");
    addButton = new QPushButton(QStringLiteral("Add School"), client);
    addButton->setObjectName(QStringLiteral("AddSchool"));
    addButton->setStyleSheet(whiteFace);
    place(addButton, MainWindowLayout::AddButton);

    removeButton = new QPushButton(QStringLiteral("Remove School"), client);
    removeButton->setObjectName(QStringLiteral("RemoveSchool"));
    removeButton->setStyleSheet(whiteFace);
    place(removeButton, MainWindowLayout::RemoveButton);

    startupBox = new QCheckBox(QStringLiteral("Run on Startup"), client);
    startupBox->setObjectName(QStringLiteral("Startup"));
    // Only the caption turns white over the window's black. A style sheet's
    // colour would also reach the check mark, which styles draw in the text
    // colour on the box's white face: the tick would turn pale or vanish and
    // a ticked box look dimmed.
    QPalette caption = startupBox->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        caption.setColor(group, QPalette::WindowText, Qt::white);
    startupBox->setPalette(caption);
    place(startupBox, MainWindowLayout::StartupBox);

    // The log comes first for a screen reader and the keyboard, then the
    // watch list and its controls.
    setTabOrder(logView, schoolList);
    setTabOrder(schoolList, schoolEdit);
    setTabOrder(schoolEdit, addButton);
    setTabOrder(addButton, removeButton);
    setTabOrder(removeButton, startupBox);
    return client;
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setNativeMenuBar(false);

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction *update = file->addAction(QStringLiteral("Check for Updates"), this, &MainWindow::checkNowRequested);
    update->setObjectName(QStringLiteral("Update"));
    QAction *options = file->addAction(QStringLiteral("Options"), this, &MainWindow::showOptions);
    options->setObjectName(QStringLiteral("Options"));
    QAction *exit = file->addAction(QStringLiteral("Exit"), this, &MainWindow::exitRequested);
    exit->setObjectName(QStringLiteral("Exit"));

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction *about = help->addAction(QStringLiteral("About"), this, &MainWindow::showAbout);
    about->setObjectName(QStringLiteral("about"));
    QAction *use = help->addAction(QStringLiteral("Using the Program"), this, &MainWindow::showHelp);
    use->setObjectName(QStringLiteral("use"));

    QAction *tray = bar->addAction(QStringLiteral("Send to System Tray"), this, &MainWindow::sendToTrayRequested);
    tray->setObjectName(QStringLiteral("Tray"));
}

void MainWindow::bindStartupBox(StartupOption &startup)
{
    auto show = [this](int state) {
        const QSignalBlocker quiet(startupBox);
        startupBox->setCheckState(toQtCheckState(state));
        // A dimmed box comes only from the store; the user toggles between
        // cleared and checked.
        startupBox->setTristate(state == CheckState::Dimmed);
    };
    show(startup.state());
    connect(&startup, &StartupOption::stateChanged, this, show);
    // Any change of the box but show()'s quiet ones: a click, the space bar,
    // or a screen reader's toggle action, which changes the box without a
    // click.
    connectCheckStateChanges(startupBox, this, [&startup, show] {
        startup.click();
        show(startup.state());
    });
}

bool MainWindow::saveListBeforeExit()
{
    return schoolsBinding->saveBeforeExit();
}

QString MainWindow::caption() const { return windowTitle(); }
void MainWindow::minimize()
{
    // Where there is no notification area the window is only minimised, and
    // it must really get out of the way: window managers that honour its
    // lack of a minimise box (Mutter, xfwm4) would otherwise refuse.
    allowMinimising(true);
    showMinimized();
}

// setWindowFlags() would hide the window and make it anew; this only tells
// the window system what it may do with it.
void MainWindow::allowMinimising(bool allowed)
{
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowMinimizeButtonHint, allowed);
    if (flags == windowFlags())
        return;
    overrideWindowFlags(flags);
    if (QWindow *window = windowHandle())
        window->setFlags(flags);
}
void MainWindow::hideToTray() { hide(); }

void MainWindow::showRestored()
{
    // Minimising a window also asks the X window system to map it minimised
    // next time, and Qt takes that back only on a change out of the minimised
    // state. A window manager that reports the hidden window no longer
    // minimised (Openbox, as it withdraws a window it was minimising) changes
    // the state without it, and the window would come back minimised. Going
    // through the minimised state while hidden makes showNormal() a change.
    if (!isVisible() && !isMinimized())
        setWindowState(windowState() | Qt::WindowMinimized);
    showNormal();
    allowMinimising(false);
    raise();
    activateWindow();
}

void MainWindow::showOptions()
{
    if (!optionsWindow)
        optionsWindow = new OptionsDialog(*options);
    optionsWindow->showOptions();
}

namespace {

// One window of each kind at a time; asking again brings it to the front.
template <typename Window, typename... Arguments>
void showOnce(QPointer<QWidget> &window, Arguments &&...arguments)
{
    if (!window)
        window = new Window(std::forward<Arguments>(arguments)...);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void MainWindow::showAbout() { showOnce<AboutBox>(aboutWindow, messages, this); }
void MainWindow::showHelp() { showOnce<HelpWindow>(helpWindow, this); }

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!closeGuard || closeGuard())
        event->accept();
    else
        event->ignore();
}

bool MainWindow::isOnScreen() const
{
    return isVisible() && !isMinimized() && windowHandle() && windowHandle()->isExposed();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized))
        emit restoredByUser();
}
