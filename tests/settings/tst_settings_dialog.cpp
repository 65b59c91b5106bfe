/*
 * Drives the options window with simulated typing, clicks and key presses, and compares three
 * places where a value can stand: the draft in the form, the stored text and the settings in
 * effect. Each test builds its own DialogFixture, which has already run the start-up load, so it
 * begins from the stored defaults (60 seconds, frostwick.wma). The test then calls open() before
 * it touches a control. Closing through the button accepts the draft, while the window's close box
 * throws it away, and most of the tests turn on that difference.
 */
#include "ModalAnswer.h"
#include "SettingsFixture.h"

#include "Twips.h"
#include "MessageBoxes.h"
#include "OptionsDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// The options window over real message boxes, loaded the way start-up loads it.
struct DialogFixture {
    // Runs after the members below are built, so the dialog already exists when the settings are
    // loaded.
    DialogFixture() { settings.startUp(); }

    void open()
    {
        dialog.showOptions();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    // Controls are found by object name, so a name changed in the window must change here too:
    // findChild gives null for a name it does not know.
    QLineEdit *edit(const char *name) { return dialog.findChild<QLineEdit *>(name); }
    QCheckBox *box(const char *name) { return dialog.findChild<QCheckBox *>(name); }
    QPushButton *closeButton() { return dialog.findChild<QPushButton *>("comAccept"); }
    // Types as a user would instead of calling setText, so the form sees each step: first the
    // emptied field, then "A", "Al" and so on up to the full text.
    void retype(const char *name, const QString &text)
    {
        QLineEdit *field = edit(name);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // The order of these three matters: settings takes the address of boxes, and dialog takes a
    // reference to settings.options. Members are destroyed in reverse, so the dialog goes first,
    // while what it refers to still exists.
    MessageBoxes boxes;
    SettingsFixture settings{QStringLiteral("/opt/Frostwick"), &boxes};
    OptionsDialog dialog{settings.options};
};

} // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void typedTextReachesTheFormAndCloseAccepts();
    void invalidInputShowsInformationBox();
    void enterAndEscapeDoNotPressClose();
    void closeBoxDestroysAndReopenShowsStored();
    void checkBoxClicksStore();
    void keyboardOrder();
    void accessibleNames();
    void windowLook();
};

void SettingsDialogTest::typedTextReachesTheFormAndCloseAccepts()
{
    DialogFixture f;
    f.open();
    QCOMPARE(f.edit("txtCheckingSeconds")->text(), QString("60"));
    QCOMPARE(f.dialog.windowTitle(), QString("Frostwick Program Options"));

    f.retype("txtSongTitle", "Alarm.WAV");
    QCOMPARE(f.settings.options.songTitleText(), QString("Alarm.WAV"));   // live, before Close
    f.retype("txtCheckingSeconds", "45.5");
    f.retype("txtSongLength", "120");
    // Typing has changed only the draft so far; the store still holds the default name.
    QCOMPARE(f.settings.stored(StoredSettings::SongTitle), QString("frostwick.wma"));

    QTest::mouseClick(f.closeButton(), Qt::LeftButton);
    QTRY_VERIFY(!f.dialog.isVisible());
    // The Close button hides the window but keeps the form, unlike the close box, after which
    // isCreated() is false.
    QVERIFY(f.settings.options.isCreated());
    // The order is Startup, CheckDelay, PlaySong, ShowPopup, SongLength, SongTitle. The delay is
    // stored as typed, "45.5", and only the value in effect is rounded: halves go to the even
    // neighbour, so 45.5 gives 46.
    QCOMPARE(f.settings.storedAll(), (QStringList{"0", "45.5", "1", "1", "120", "Alarm.WAV"}));
    QCOMPARE(f.settings.inEffect.checkDelaySeconds(), qint16(46));
    QCOMPARE(f.settings.inEffect.songLengthSeconds(), qint16(120));

    f.open();   // shown again with what was accepted
    QCOMPARE(f.edit("txtSongTitle")->text(), QString("Alarm.WAV"));
}

void SettingsDialogTest::invalidInputShowsInformationBox()
{
    DialogFixture f;
    f.open();
    f.retype("txtCheckingSeconds", "30");
    // One above the upper limit of 500, while the 30 typed before it is valid; the two fields end
    // differently below.
    f.retype("txtSongLength", "501");

    ModalAnswer answer;
    // Must come before the click: a modal box can keep mouseClick from returning until somebody
    // answers it.
    answerNextModal(answer);
    QTest::mouseClick(f.closeButton(), Qt::LeftButton);
    QTRY_VERIFY(answer.seen);
    QCOMPARE(answer.title, QString("Error - Invalid Input"));
    QCOMPARE(answer.text, QString("Error: Please type a song delay that is between 10 and 500 seconds."));
    QCOMPARE(answer.icon, int(QMessageBox::Information));

    QVERIFY(f.dialog.isVisible());
    QCOMPARE(f.edit("txtSongLength")->text(), QString("501"));
    // The delay passed its check and was stored before the length failed. Nothing is put in effect
    // unless all checks pass, so the store says 30 while the program still runs on 60.
    QCOMPARE(f.settings.stored(StoredSettings::CheckDelay), QString("30"));
    QCOMPARE(f.settings.inEffect.checkDelaySeconds(), qint16(60));
}

void SettingsDialogTest::enterAndEscapeDoNotPressClose()
{
    DialogFixture f;
    f.open();
    f.retype("txtCheckingSeconds", "20");   // valid: a press of Close would hide the window
    // In a plain QDialog, Return can press a default button and Escape rejects the dialog. The
    // keys go to a field, to the button itself and to the window, since each could handle them
    // differently.
    for (QWidget *target : {static_cast<QWidget *>(f.edit("txtCheckingSeconds")),
                            static_cast<QWidget *>(f.closeButton()), static_cast<QWidget *>(&f.dialog)}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(target, key);
    }
    // Lets a close that was only queued take effect before visibility is checked.
    QCoreApplication::processEvents();
    QVERIFY(f.dialog.isVisible());
    QVERIFY(f.settings.options.isShown());
    QCOMPARE(f.settings.inEffect.checkDelaySeconds(), qint16(60));
    QCOMPARE(f.settings.stored(StoredSettings::CheckDelay), QString("60"));
}

void SettingsDialogTest::closeBoxDestroysAndReopenShowsStored()
{
    DialogFixture f;
    f.open();
    f.retype("txtSongTitle", "unsaved.mp3");
    f.retype("txtCheckingSeconds", "15");

    QVERIFY(f.dialog.close());   // as the window's close box does
    QVERIFY(!f.dialog.isVisible());
    // The draft goes with the form, so the next open() has to load from the store again.
    QVERIFY(!f.settings.options.isCreated());
    QCOMPARE(f.settings.stored(StoredSettings::SongTitle), QString("frostwick.wma"));

    f.open();
    QCOMPARE(f.edit("txtSongTitle")->text(), QString("frostwick.wma"));
    QCOMPARE(f.edit("txtCheckingSeconds")->text(), QString("60"));
}

void SettingsDialogTest::checkBoxClicksStore()
{
    DialogFixture f;
    f.open();
    QCheckBox *playSong = f.box("chkPlaySong");
    QVERIFY(playSong->isChecked());
    QTest::mouseClick(playSong, Qt::LeftButton);
    // A box is stored by the click itself, without waiting for Close as the text fields do.
    QCOMPARE(f.settings.stored(StoredSettings::PlaySong), QString("0"));
    QCOMPARE(f.settings.options.playSongState(), 0);
    f.dialog.close();   // a click is stored even when the window is then closed
    QCOMPARE(f.settings.stored(StoredSettings::PlaySong), QString("0"));

    f.open();
    QCheckBox *showPopup = f.box("chkShowPopup");
    QTest::mouseClick(showPopup, Qt::LeftButton);
    QCOMPARE(f.settings.stored(StoredSettings::ShowPopup), QString("0"));
    QTest::keyClick(showPopup, Qt::Key_Space);   // the keyboard's click
    QVERIFY(showPopup->isChecked());
    QCOMPARE(f.settings.stored(StoredSettings::ShowPopup), QString("1"));
    QCOMPARE(f.settings.options.showPopupState(), 1);
}

void SettingsDialogTest::keyboardOrder()
{
    DialogFixture f;
    f.open();
    f.dialog.activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the loop below would have
    // nowhere to send its keys.
    QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
    QTRY_VERIFY(QApplication::focusWidget());
    QStringList order{QApplication::focusWidget()->objectName()};
    // Six controls take the focus, so six Tabs give seven names, and the last equals the first:
    // the order wraps round.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"chkShowPopup", "chkPlaySong", "txtSongTitle", "txtSongLength", "comAccept",
                                 "txtCheckingSeconds", "chkShowPopup"}));
}

void SettingsDialogTest::accessibleNames()
{
    DialogFixture f;
    f.open();
    const auto nameOf = [&](const char *objectName) {
        // Asks through the interface that assistive tools use. No interface gives an empty name,
        // which fails the comparison.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(f.dialog.findChild<QWidget *>(objectName));
        return face ? face->text(QAccessible::Name) : QString();
    };
    // These two fields are named by their labels, so the label's text is compared; the delay field
    // has a wording of its own.
    QCOMPARE(nameOf("txtSongTitle"), f.dialog.findChild<QLabel *>("Label1")->text());
    QCOMPARE(nameOf("txtSongLength"), f.dialog.findChild<QLabel *>("Label2")->text());
    QCOMPARE(nameOf("txtCheckingSeconds"), QString("How often to check for school status updates"));
    QCOMPARE(nameOf("chkShowPopup"), QString("Show a popup when the status of a school has been changed"));
    QCOMPARE(nameOf("chkPlaySong"), QString("Play a song when the status of a school has been changed"));
    QCOMPARE(nameOf("comAccept"), QString("Close"));
}

void SettingsDialogTest::windowLook()
{
    DialogFixture f;
    f.open();
    const qreal dpi = f.dialog.logicalDpiX();
    // A twip is 1/1440 inch: at 96 dpi, 6585 by 3105 twips is 439 by 207 pixels.
    QCOMPARE(f.dialog.size(), twipsSize(6585, 3105, dpi));
    // That one size only: a larger window would be empty space around the controls.
    QCOMPARE(f.dialog.minimumSize(), f.dialog.size());
    QCOMPARE(f.dialog.maximumSize(), f.dialog.size());
    QVERIFY(f.dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(f.dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!f.dialog.isModal());

    // The gap between the frames is the window's own black.
    const QImage image = f.dialog.grab().toImage();
    const QPoint gap(twipsToPixels(3780, dpi), twipsToPixels(1620, dpi));
    // The grabbed image is in device pixels, the point in logical ones. At 96 dpi the point is
    // (252, 108), and with a ratio of 2 the pixel read is (504, 216).
    QCOMPARE(image.pixelColor(gap * image.devicePixelRatio()), QColor(Qt::black));

    // The two boxes side by side show their captions in one size.
    QCOMPARE(f.box("chkShowPopup")->font().pointSizeF(), f.box("chkPlaySong")->font().pointSizeF());
    // Nothing inside a frame touches its top line or its caption.
    for (const char *name : {"frameAlert", "frameProgram", "FrameMusic"}) {
        const auto *frame = f.dialog.findChild<QGroupBox *>(name);
        QVERIFY(frame);
        // y() is relative to the parent widget, so only direct children can be compared with the
        // frame's own rectangle.
        for (const QWidget *inside : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(inside->y() > frame->contentsRect().top(), qPrintable(inside->objectName()));
    }
}

QTEST_MAIN(SettingsDialogTest)
#include "tst_settings_dialog.moc"
