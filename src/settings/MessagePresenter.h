#pragma once

#include <QString>

// Message boxes as the settings code sees them, so it stays free of widgets.
// Both block until the user answers.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual void information(const QString &title, const QString &text) = 0;
    virtual void warning(const QString &title, const QString &text) = 0;
};
