#pragma once

#include <QWidget>

class OptionsModel;
class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The options window. It presents an OptionsModel and forwards the user's
// edits to it at once, so the draft always holds what the fields show. A
// plain window rather than a dialog: there is no default and no cancel
// button, so neither Enter nor Esc presses Close.
//
// The window lives as long as its draft; the draft's "destroyed" state is the
// window hidden with empty fields, and showOptions() loads the draft anew.
class OptionsDialog : public QWidget {
    Q_OBJECT
public:
    explicit OptionsDialog(OptionsModel &draft, QWidget *parent = nullptr);

    // The main window's Options command: shows the window without blocking.
    void showOptions();

protected:
    // The close box destroys the draft: edits not accepted with Close are lost.
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void setUpLook();
    void placeControls();
    void setUpKeyboardOrder();
    void connectToDraft();
    void showFields();
    void followShown(bool shown);

    OptionsModel &draft;
    QGroupBox *alertFrame = nullptr;
    QGroupBox *programFrame = nullptr;
    QGroupBox *musicFrame = nullptr;
    QCheckBox *showPopupBox = nullptr;
    QCheckBox *playSongBox = nullptr;
    QPushButton *acceptButton = nullptr;
    QLabel *songTitleLabel = nullptr;
    QLabel *songLengthLabel = nullptr;
    QLabel *checkDelayLabel = nullptr;
    QLabel *secondsLabel = nullptr;
    QLineEdit *checkDelayEdit = nullptr;
    QLineEdit *songTitleEdit = nullptr;
    QLineEdit *songLengthEdit = nullptr;
};
