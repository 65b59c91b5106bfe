/*
 * Polls the event loop for an active modal widget and answers it, so a test can arm the answer
 * before a call that blocks in a dialog. Each poll that finds none schedules the next 10 ms later,
 * until the deadline passes.
 */
#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

void tryAnswer(ModalAnswer *record, QString buttonText, QDeadlineTimer deadline)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal) {
        // Past the deadline polling just ends: `seen` stays false, which is how the test learns
        // that no dialog came.
        if (!deadline.hasExpired())
            QTimer::singleShot(10, record->waiting.get(), [=] { tryAnswer(record, buttonText, deadline); });
        return;
    }
    record->seen = true;
    record->title = modal->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        record->text = box->text();
        record->icon = box->icon();
        QAbstractButton *target = box->defaultButton();
        // Shortcut marks are dropped first, so "Yes" matches "&Yes"; without a match the default
        // button is kept.
        for (QAbstractButton *b : box->buttons()) {
            if (!buttonText.isEmpty() && b->text().remove(QLatin1Char('&')) == buttonText)
                target = b;
        }
        if (!target && !box->buttons().isEmpty())
            target = box->buttons().first();
        if (target)
            target->click();
        else
            box->done(0);
    } else if (auto *dlg = qobject_cast<QDialog *>(modal)) {
        dlg->reject();
    } else {
        modal->close();
    }
}

} // namespace

void answerNextModal(ModalAnswer &record, const QString &buttonText, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer::singleShot(0, record.waiting.get(), [&record, buttonText, deadline] { tryAnswer(&record, buttonText, deadline); });
}
