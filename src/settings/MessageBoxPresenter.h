#pragma once

#include "settings/MessagePresenter.h"

// Shows the settings code's messages as modal message boxes over the active
// window, with the text as plain text.
class MessageBoxPresenter final : public MessagePresenter {
public:
    void information(const QString &title, const QString &text) override;
    void warning(const QString &title, const QString &text) override;
};
