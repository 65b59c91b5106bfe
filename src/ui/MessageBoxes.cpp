/*
 * Shows messages as plain-text QMessageBox dialogs over the window that ownerWindow() picks. tell
 * and ask run the box in a nested event loop and return once it is closed. post opens its box and
 * returns at once.
 */
#include "MessageBoxes.h"

#include "ProgramIcon.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon iconOf(Messages::Kind kind)
{
    switch (kind) {
    case Messages::Kind::Information: return QMessageBox::Information;
    case Messages::Kind::Warning: return QMessageBox::Warning;
    case Messages::Kind::Error: return QMessageBox::Critical;
    case Messages::Kind::Plain: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MessageBoxes::MessageBoxes(Owner owner) : owner(std::move(owner)) {}

QWidget *MessageBoxes::ownerWindow() const
{
    return owner ? owner() : QApplication::activeWindow();
}

void MessageBoxes::tell(Kind kind, const QString &title, const QString &text)
{
    QMessageBox box(iconOf(kind), title, text, QMessageBox::Ok, ownerWindow());
    // Left to itself, Qt would guess the format and could take tags in the text as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void MessageBoxes::post(Kind kind, const QString &title, const QString &text)
{
    // The box outlives this call, so it lives on the heap and deletes itself when closed.
    auto *box = new QMessageBox(iconOf(kind), title, text, QMessageBox::Ok, ownerWindow());
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool MessageBoxes::ask(const QString &title, const QString &text)
{
    QMessageBox question(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, ownerWindow());
    question.setTextFormat(Qt::PlainText);
    question.setDefaultButton(QMessageBox::Yes);
    question.setWindowIcon(ProgramIcon::icon());
    // Escape counts as No, the only button with a rejecting role.
    return question.exec() == QMessageBox::Yes;
}
