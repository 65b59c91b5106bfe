#pragma once

#include <QString>

// Answers the next modal dialog (message box) from the event loop: `answer`
// gets the widget and returns after pressing one of its buttons. Records the
// dialog's title and text for the test to check.
struct ModalAnswer {
    QString title;
    QString text;
    int icon = -1;   // QMessageBox::Icon, -1 when the dialog was not a message box
    bool seen = false;
};
void answerNextModal(ModalAnswer &record, const QString &buttonText = QString(), int timeoutMs = 5000);
