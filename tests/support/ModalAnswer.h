#pragma once

#include <QObject>
#include <QString>

#include <memory>

// Answers the next modal dialog (message box) from the event loop: `answer`
// gets the widget and returns after pressing one of its buttons. Records the
// dialog's title and text for the test to check. The waiting for the dialog
// ends with the record: a record that goes out of scope before any dialog
// came (a test that failed early) leaves no timer behind to write into it
// during the next test.
struct ModalAnswer {
    QString title;
    QString text;
    int icon = -1;   // QMessageBox::Icon, -1 when the dialog was not a message box
    bool seen = false;
    std::unique_ptr<QObject> waiting = std::make_unique<QObject>();   // the polling timers' context
};
void answerNextModal(ModalAnswer &record, const QString &buttonText = QString(), int timeoutMs = 5000);
