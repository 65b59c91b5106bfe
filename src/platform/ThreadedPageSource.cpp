#include "platform/ThreadedPageSource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <thread>

ThreadedPageSource::ThreadedPageSource(std::unique_ptr<PageSource> inner) : source(std::move(inner)) {}

// No download can be running: the only caller waits for each one to end.
ThreadedPageSource::~ThreadedPageSource() = default;

void ThreadedPageSource::offThread(const std::function<void()> &work)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    // One short-lived thread per download: a check makes a few, and the
    // download's own state (its connection) lives in the source, not in the
    // thread. The source is only ever used by one thread at a time, and the
    // join hands its results back.
    QEventLoop waiting;
    std::thread worker([&] {
        work();
        // Queued to this thread, so an end that comes before exec() still
        // ends it.
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    // exec() also returns early when the application is told to quit; the
    // download still has to finish before its result (and the source) may be
    // touched.
    worker.join();
}

QString ThreadedPageSource::OpenURL(const QString &address)
{
    QString text;
    offThread([&] { text = source->OpenURL(address); });
    return text;
}

PageBody ThreadedPageSource::OpenBody(const QString &address)
{
    PageBody body;
    offThread([&] { body = source->OpenBody(address); });
    return body;
}

PageBody ThreadedPageSource::OpenBodyIfChanged(const QString &address, const PageValidators &held)
{
    PageBody body;
    offThread([&] { body = source->OpenBodyIfChanged(address, held); });
    return body;
}
