#include "ThreadedPageSource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QSemaphore>

ThreadedPageSource::ThreadedPageSource(std::unique_ptr<PageSource> inner) : source(std::move(inner))
{
    worker.setObjectName(QStringLiteral("download"));
    onWorkerThread.moveToThread(&worker);
}

// No download can be running: the only caller waits for each one to end.
ThreadedPageSource::~ThreadedPageSource()
{
    if (worker.isRunning()) {
        // The source's network objects belong to the worker; they go there.
        onWorker([this] { source.reset(); });
        worker.quit();
        worker.wait();
    }
}

void ThreadedPageSource::onWorker(const std::function<void()> &work)
{
    QSemaphore done;
    QMetaObject::invokeMethod(&onWorkerThread, [&] {
        work();
        done.release();
    }, Qt::QueuedConnection);
    done.acquire();
}

void ThreadedPageSource::offThread(const std::function<void()> &work)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    if (!worker.isRunning())
        worker.start();
    QEventLoop waiting;
    QSemaphore done;
    QMetaObject::invokeMethod(&onWorkerThread, [&] {
        work();
        // Queued to this thread, so an end that comes before exec() still
        // ends it; posted before the release, while `waiting` surely exists.
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
        done.release();
    }, Qt::QueuedConnection);
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    // exec() also returns early when the application is told to quit; the
    // download still has to finish before its result (and the source) may be
    // touched.
    done.acquire();
}

PageBody ThreadedPageSource::download(const QString &address, const PageValidators &held)
{
    PageBody body;
    offThread([&] { body = source->download(address, held); });
    return body;
}
