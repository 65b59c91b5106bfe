#pragma once

#include "Messages.h"

#include <functional>

class QWidget;

// The program's messages as message boxes. Each box is shown over the window
// the owner function names (by default the active window); a question carries
// the program's icon.
class MessageBoxes final : public Messages {
public:
    using Owner = std::function<QWidget *()>;

    explicit MessageBoxes(Owner owner = {});

    void tell(Kind kind, const QString &title, const QString &text) override;
    void post(Kind kind, const QString &title, const QString &text) override;
    bool ask(const QString &title, const QString &text) override;

private:
    QWidget *ownerWindow() const;

    Owner owner;
};
