/*
 * Shows a message with a single OK button and returns once the box is closed.
 */
#include "settings/MessageBoxPresenter.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void showBox(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    // By default the box guesses the format, and text resembling HTML would be rendered as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void MessageBoxPresenter::information(const QString &title, const QString &text)
{
    showBox(QMessageBox::Information, title, text);
}

void MessageBoxPresenter::warning(const QString &title, const QString &text)
{
    showBox(QMessageBox::Warning, title, text);
}
