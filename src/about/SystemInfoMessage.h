#pragma once

#include "about/SystemInfoStarter.h"

class QWidget;

// The notice as a message box with one OK button, over the window that asked.
class SystemInfoMessage final : public SystemInfoNotice {
public:
    explicit SystemInfoMessage(QWidget *parent);
    void showUnavailable() override;

private:
    QWidget *parent;
};
