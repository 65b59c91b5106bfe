/*
 * Pauses the calling thread, or handles the events already waiting on it.
 */
#include "EventPump.h"

#include <QCoreApplication>
#include <QThread>

void QtEventPump::sleepMilliseconds(int ms)
{
    // A negative value cast to unsigned would become a huge sleep.
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void QtEventPump::processPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
