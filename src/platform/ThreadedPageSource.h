#pragma once

#include "PageSource.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

// Runs another source's blocking download on a worker thread while the
// calling (user-interface) thread waits in a local event loop that leaves
// user input queued. So a download, however long the server makes it, never
// freezes the window: it keeps painting and answering the window system, and
// timers keep firing (the check cycle counts their ticks as during the pause
// after a balloon and defers any check they make due). Key presses, clicks
// and the window's close button wait until the download is over, so no
// command runs inside a download and no check starts inside another.
//
// The worker thread lives as long as this object, so the inner source is
// always used, and destroyed, on one thread: a network manager and its kept
// connections belong to the thread that made them.
//
// Called from any thread but the application's own, or without an
// application, the download simply runs on the calling thread.
class ThreadedPageSource final : public PageSource {
public:
    explicit ThreadedPageSource(std::unique_ptr<PageSource> inner);
    ~ThreadedPageSource() override;
    ThreadedPageSource(const ThreadedPageSource &) = delete;
    ThreadedPageSource &operator=(const ThreadedPageSource &) = delete;

    PageBody download(const QString &address, const PageValidators &held = {}) override;

    PageSource &inner() { return *source; }

private:
    void offThread(const std::function<void()> &work);
    void onWorker(const std::function<void()> &work);

    std::unique_ptr<PageSource> source;
    QThread worker;
    QObject onWorkerThread;   // moved to the worker: what queued work runs in
};
