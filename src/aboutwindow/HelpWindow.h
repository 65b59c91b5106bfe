#pragma once

#include <QDialog>

class QLabel;

// Tells the user how to find a school's exact name on the closings page, and
// that the program plays music. Shown without blocking its owner, where the
// window system places new windows; owned by the main window, so it has no
// taskbar entry of its own. Deletes itself when closed.
class HelpWindow final : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

private:
    QLabel *label;
};
