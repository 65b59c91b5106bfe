
/*
 * Checks the program icon, the About box and the help window as real widgets on the test display.
 * Designed measures are written in twips and converted with the primary screen's logical DPI, so
 * the expected pixels follow the screen the test runs on. The tool finder and the launcher are
 * passed into the About box, so a press on its system info button shows up in a recorded list and
 * starts no program. Tests that keep the box on the stack first turn off deletion on close, while
 * those that allocate a window watch it through a QPointer.
 */
#include "ModalAnswer.h"
#include "TestEnvironment.h"
#include "AboutBox.h"
#include "MessageBoxes.h"
#include "HelpText.h"
#include "HelpWindow.h"
#include "ProgramIcon.h"
#include "Twips.h"
#include "ClosingsPageAddress.h"
#include "ProgramLauncher.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Finder for a system without an information tool: the empty optional is what leads the box to its
// "unavailable" message.
const SystemInfoStarter::ToolFinder noTool = [] { return std::optional<QString>(); };
// Shared by all the About boxes here. Static storage lets it outlive each of them.
MessageBoxes boxes;

class RecordingLauncher final : public ProgramLauncher {
public:
    // Reports success each time, so the box takes the path of a program that started.
    bool start(const QString &program) override
    {
        started.append(program);
        return true;
    }
    QStringList started;
};

// Needs a running GUI application with a screen. QTEST_MAIN creates the application before any
// slot runs, so call this from slots and not from static initialisers.
qreal screenDpi()
{
    return QGuiApplication::primaryScreen()->logicalDotsPerInch();
}

// Turns designed twips into pixels. There are 1440 twips to the inch, so at 96 dpi 15 twips make
// one pixel and a size of 5790 by 3810 becomes 386 by 254.
QRect twips(int left, int top, int width, int height)
{
    return twipsRect(left, top, width, height, screenDpi());
}

// The type bits are compared as a whole because Qt::Dialog contains the Qt::Window bit, and a
// plain bit test would also accept an ordinary window. Equal minimum and maximum sizes are what
// makes the frame fixed.
bool hasFixedDialogFrame(const QWidget &window)
{
    const Qt::WindowFlags flags = window.windowFlags();
    return (flags & Qt::WindowType_Mask) == Qt::Dialog && !(flags & Qt::WindowMinimizeButtonHint)
        && !(flags & Qt::WindowMaximizeButtonHint) && !(flags & Qt::WindowContextHelpButtonHint)
        && window.minimumSize() == window.maximumSize();
}

// An object without an accessible interface gives an empty name, so the comparison in the test
// fails with a readable message where a null pointer would crash.
QString accessibleName(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data runs
// before its namesake and fills the table, and the namesake then runs once per row.
class AboutWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void iconLoadsFromResources();

    void aboutBoxLooksAsDesigned();
    void aboutBoxLabels_data();
    void aboutBoxLabels();
    void aboutBoxPaintsTheSeparator();
    void aboutBoxCloses_data();
    void aboutBoxCloses();
    void systemInfoButtonStartsTheTool();
    void systemInfoButtonSaysWhenThereIsNone();

    void helpWindowShowsTheAddressInEffect();
};

void AboutWidgetsTest::iconLoadsFromResources()
{
    const QIcon icon = ProgramIcon::icon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    // The list of sizes is searched for each one because pixmap() scales a larger image down,
    // which would hide a missing size.
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256})
        QVERIFY2(sizes.contains(QSize(n, n)), qPrintable(QString::number(n)));
    // Transparent around the drawing, so it sits on any panel.
    const QImage corner = icon.pixmap(QSize(256, 256)).toImage();
    QCOMPARE(qAlpha(corner.pixel(0, 0)), 0);
    // A wholly transparent image would pass the corner check, so a point in the lower middle must
    // have some paint on it.
    QVERIFY(qAlpha(corner.pixel(128, 200)) > 0);
}

void AboutWidgetsTest::aboutBoxLooksAsDesigned()
{
    RecordingLauncher launcher;
    // Declared after the launcher, so it is destroyed first. If a check fails and returns early,
    // the owner deletes the box while the launcher still exists.
    QWidget owner;
    auto *box = new AboutBox(noTool, launcher, boxes, &owner);
    QPointer<AboutBox> guard(box);
    box->show();

    QCOMPARE(box->objectName(), QStringLiteral("frmAbout"));
    QCOMPARE(box->windowTitle(), QStringLiteral("About Frostwick"));
    QVERIFY(!box->windowIcon().isNull());
    QVERIFY(hasFixedDialogFrame(*box));
    QCOMPARE(box->size(), twips(0, 0, 5790, 3810).size());
    // The box is placed relative to the screen and not to its owner. The primary screen need not
    // start at (0, 0) when there are several; at 96 dpi the offset is 156 by 129 pixels.
    const QPoint screenCorner = QGuiApplication::primaryScreen()->geometry().topLeft();
    QCOMPARE(box->geometry().topLeft(), screenCorner + twips(2340, 1935, 0, 0).topLeft());
    QCOMPARE(box->palette().color(QPalette::Window), QColor(Qt::black));
    // Not modal: the main window goes on taking commands.
    QVERIFY(!box->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    auto *ok = box->findChild<QPushButton *>(QStringLiteral("cmdOK"));
    auto *sysInfo = box->findChild<QPushButton *>(QStringLiteral("cmdSysInfo"));
    QVERIFY(ok && sysInfo);
    // The default button is the one that Enter presses in a dialog; aboutBoxCloses() tries the key
    // itself.
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->geometry(), twips(4245, 2625, 1260, 345));
    QCOMPARE(sysInfo->text(), QStringLiteral("&System Info..."));
    QCOMPARE(sysInfo->geometry(), twips(4260, 3075, 1245, 345));
    QCOMPARE(accessibleName(box), QStringLiteral("About Frostwick"));
    QCOMPARE(accessibleName(ok), QStringLiteral("OK"));
    // The button text holds an ampersand that marks the shortcut letter; the accessible name must
    // come without it.
    QCOMPARE(accessibleName(sysInfo), QStringLiteral("System Info..."));
    // Deleting a child takes it off its parent's list, so the owner does not delete it again. Had
    // the box already gone, the guard would be null and this would do nothing.
    delete guard;
}

void AboutWidgetsTest::aboutBoxLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Holds twips, not pixels; aboutBoxLabels() converts the four numbers before it compares.
    QTest::addColumn<QRect>("rect");

    QTest::newRow("title") << QStringLiteral("lblTitle") << QStringLiteral("Title: Frostwick by Quennick")
                           << QRect(240, 240, 3885, 480);
    QTest::newRow("version") << QStringLiteral("lblVersion") << QStringLiteral("Version: 1.0.5")
                             << QRect(240, 780, 3885, 225);
    QTest::newRow("description")
        << QStringLiteral("lblDescription")
        << QStringLiteral("Description: This program dynamically monitors many schools via a local news website. "
                          "It dynamically downloads the information from the servers, than organizes it into a "
                          "fashion and presents it to the user. The program is smart in that it alerts the user to "
                          "new updates, changes in the status of a school and more!")
        << QRect(240, 1125, 3885, 1170);
    // The expected text comes from AboutBox itself, so this row checks that the label shows it in
    // full and in place, not how it is worded.
    QTest::newRow("disclaimer") << QStringLiteral("lblDisclaimer") << AboutBox::disclaimerText()
                                << QRect(255, 2625, 3870, 1065);
}

void AboutWidgetsTest::aboutBoxLabels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, rect);

    RecordingLauncher launcher;
    AboutBox box(noTool, launcher, boxes);
    // The box lives on the stack. With deletion on close left on, closing it would call delete on
    // memory that was never allocated with new.
    box.setAttribute(Qt::WA_DeleteOnClose, false);
    box.show();
    auto *label = box.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->geometry(), twips(rect.x(), rect.y(), rect.width(), rect.height()));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(label->wordWrap());
    // The text fits its box: nothing of it is cut off at the bottom.
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
             qPrintable(QStringLiteral("needs %1 px, has %2").arg(label->heightForWidth(label->width()))
                            .arg(label->height())));
}

// Samples single pixels down one column of the grabbed picture. At 96 dpi the grey line is row 163
// and the white one starts at row 164, so rows 162 to 166 must read black, grey, white, white,
// black.
void AboutWidgetsTest::aboutBoxPaintsTheSeparator()
{
    RecordingLauncher launcher;
    AboutBox box(noTool, launcher, boxes);
    box.setAttribute(Qt::WA_DeleteOnClose, false);
    box.show();
    const QImage image = box.grab().toImage();
    const qreal dpi = screenDpi();
    const int x = twipsToPixels(3000, dpi);
    const int grey = twipsToPixels(2445, dpi);
    const int white = twipsToPixels(2460, dpi);
    QCOMPARE(QColor(image.pixel(x, grey - 1)), QColor(Qt::black));
    QCOMPARE(QColor(image.pixel(x, grey)), QColor(0x80, 0x80, 0x80));
    QCOMPARE(QColor(image.pixel(x, white)), QColor(Qt::white));
    QCOMPARE(QColor(image.pixel(x, white + 1)), QColor(Qt::white));
    QCOMPARE(QColor(image.pixel(x, white + 2)), QColor(Qt::black));
    // Both lines end short of the right edge, the grey one starts further left.
    QCOMPARE(QColor(image.pixel(twipsToPixels(5700, dpi), grey)), QColor(Qt::black));
    // At 96 dpi this is about pixel 6 from the left, where the grey line must already have begun.
    QCOMPARE(QColor(image.pixel(twipsToPixels(95, dpi), grey)), QColor(0x80, 0x80, 0x80));
}

void AboutWidgetsTest::aboutBoxCloses_data()
{
    QTest::addColumn<int>("key");   // 0: click OK
    QTest::newRow("OK") << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

// Deletion on close stays on here, unlike in the tests with a box on the stack. Qt defers that
// deletion to the event loop, so the test polls the QPointer until it turns null.
void AboutWidgetsTest::aboutBoxCloses()
{
    QFETCH(int, key);
    RecordingLauncher launcher;
    QWidget owner;
    owner.show();
    QPointer<AboutBox> box = new AboutBox(noTool, launcher, boxes, &owner);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    box->activateWindow();
    // There is no focus widget until the window is active, so without this wait the key rows would
    // have nowhere to send their key.
    QVERIFY(QTest::qWaitForWindowActive(box));

    if (key == 0) {
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    } else {
        // Keys go to whatever has the focus, as they would for a user, which also proves that OK
        // has it when the box opens.
        QWidget *focus = QApplication::focusWidget();
        QCOMPARE(focus, box->findChild<QPushButton *>(QStringLiteral("cmdOK")));
        QTest::keyClick(focus, Qt::Key(key));
    }
    // Closing unloads it: the box is gone, not just hidden.
    QTRY_VERIFY(box.isNull());
    QVERIFY(launcher.started.isEmpty());
}

void AboutWidgetsTest::systemInfoButtonStartsTheTool()
{
    RecordingLauncher launcher;
    // The path need not exist, since the launcher only writes it down.
    AboutBox box([] { return std::optional<QString>(QStringLiteral("/usr/bin/hardinfo")); }, launcher, boxes);
    box.setAttribute(Qt::WA_DeleteOnClose, false);
    box.show();
    QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("cmdSysInfo")), Qt::LeftButton);
    // Comparing the whole list also catches a second start from a single click.
    QCOMPARE(launcher.started, QStringList{QStringLiteral("/usr/bin/hardinfo")});
    QVERIFY(box.isVisible());
}

void AboutWidgetsTest::systemInfoButtonSaysWhenThereIsNone()
{
    RecordingLauncher launcher;
    AboutBox box(noTool, launcher, boxes);
    box.setAttribute(Qt::WA_DeleteOnClose, false);
    box.show();
    ModalAnswer answer;
    // Has to come before the click: a modal box that runs its own event loop would keep
    // mouseClick() from returning.
    answerNextModal(answer);
    QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("cmdSysInfo")), Qt::LeftButton);
    QTRY_VERIFY(answer.seen);
    QCOMPARE(answer.title, QStringLiteral("Frostwick"));
    QCOMPARE(answer.text, QStringLiteral("System Information Is Unavailable At This Time"));
    QCOMPARE(answer.icon, int(QMessageBox::NoIcon));
    QVERIFY(launcher.started.isEmpty());
    QVERIFY(box.isVisible());
}

void AboutWidgetsTest::helpWindowShowsTheAddressInEffect()
{
    // The variable belongs to the whole process, so its value is kept to be put back at the end.
    const QByteArray old = qgetenv("FROSTWICK_CLOSINGS_URL");
    const QString address = QStringLiteral("http://127.0.0.1:8123/closings/index.html");
    qputenv("FROSTWICK_CLOSINGS_URL", address.toLatin1());
    // Checked before the window is made, so a wrong address is told apart from a window that shows
    // it wrongly.
    QCOMPARE(ClosingsPageAddress(), address);

    QWidget owner;
    QPointer<HelpWindow> help = new HelpWindow(&owner);
    help->show();
    QCOMPARE(help->objectName(), QStringLiteral("frmUse"));
    QCOMPARE(help->windowTitle(), QStringLiteral("How to use the Frostwick"));
    QCOMPARE(accessibleName(help), help->windowTitle());
    QVERIFY(!help->windowIcon().isNull());
    QVERIFY(hasFixedDialogFrame(*help));
    QVERIFY(!help->isModal());
    QCOMPARE(help->size(), twips(0, 0, 8025, 2070).size());
    QCOMPARE(help->palette().color(QPalette::Window), QColor(Qt::black));

    auto *label = help->findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(label);
    QCOMPARE(label->text(), HelpText::text(address));
    // The comparison above takes its expected text from HelpText, so this line pins down that the
    // address really stands in the first instruction.
    QVERIFY(label->text().contains(QStringLiteral("1. Please go to ") + address + QStringLiteral(" and find")));
    // Inside a margin from the window's edges.
    QCOMPARE(label->geometry(), twips(120, 60, 8025 - 2 * 120, 5295));
    QVERIFY(label->wordWrap());
    // As plain text the address and the rest appear literally, with nothing read as markup.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The label is taller than the window; all of the text shows in the window.
    QVERIFY(label->heightForWidth(label->width()) <= help->height() - label->y());

    help->close();
    QTRY_VERIFY(help.isNull());
    qputenv("FROSTWICK_CLOSINGS_URL", old);
}

QTEST_MAIN(AboutWidgetsTest)
#include "tst_about_widgets.moc"
