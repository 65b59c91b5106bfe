/*
 * Shows the system-information notice as a modal message box and returns once the user has closed
 * it.
 */
#include "about/SystemInfoMessage.h"

#include <QMessageBox>

SystemInfoMessage::SystemInfoMessage(QWidget *parent)
    : parent(parent)
{
}

void SystemInfoMessage::showUnavailable()
{
    QMessageBox box(QMessageBox::NoIcon, SystemInfoStarter::noticeTitle(), SystemInfoStarter::unavailableText(),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
