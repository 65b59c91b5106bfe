#pragma once

#include <QString>

// Telling the user something in a box of its own, and asking a yes-or-no
// question. Every message box of the program goes through this one service,
// so the code that decides stays free of widgets and tests can answer at
// this seam. Texts are shown as plain text, never as markup.
class Messages {
public:
    enum class Kind { Plain, Information, Warning, Error };

    virtual ~Messages() = default;
    // Returns once the user has dismissed the box (OK).
    virtual void tell(Kind kind, const QString &title, const QString &text) = 0;
    // Returns at once; the box stays up until the user dismisses it.
    virtual void post(Kind kind, const QString &title, const QString &text) = 0;
    // Yes or No, Yes the default; true for Yes. Returns once answered.
    virtual bool ask(const QString &title, const QString &text) = 0;
};
