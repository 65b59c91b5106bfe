#pragma once

#include "DownloadLimits.h"
#include "PageSource.h"

#include <QSet>
#include <QString>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QThread;
class QUrl;

// Downloads through Qt Network, so a page comes the way the system's own
// programs get it: through the proxy the system is set to use (Internet
// Options through WinHTTP on Windows, automatic configuration scripts and
// detection included; the environment and the desktop's settings through
// libproxy elsewhere), with proxy credentials as Qt Network finds them.
//
// Each download blocks its caller, running a local event loop that leaves
// user input queued; ThreadedPageSource runs it off the user-interface thread.
// The network manager is made on the thread of the first download and keeps
// its connections between downloads, so the downloads of one check share one
// connection (HTTP keep-alive); a download from another thread starts a new
// manager.
class NetworkPageSource final : public PageSource {
public:
    explicit NetworkPageSource(DownloadLimits limits = {});
    ~NetworkPageSource() override;
    NetworkPageSource(const NetworkPageSource &) = delete;
    NetworkPageSource &operator=(const NetworkPageSource &) = delete;

    // Fails on no connection, a time-out, a status outside 2xx, more than 5
    // redirects or one off http/https, a body over the cap, a reset or short
    // body, a proxy that refuses. Accepts http:, https: and file: addresses.
    // A 304 counts only as the answer to validators sent.
    PageBody download(const QString &address, const PageValidators &held = {}) override;

    DownloadFailure lastFailure() const { return failure; }
    const DownloadLimits &limits() const { return limitsInUse; }

private:
    struct Exchange;   // one request and its answer

    QNetworkAccessManager &managerForThisThread();
    void fetch(Exchange &exchange);
    PageBody fail(DownloadFailure why, const QUrl &address, int networkError = 0);
    void reportProxyTrouble(const QUrl &address, int networkError);

    DownloadLimits limitsInUse;
    std::unique_ptr<QNetworkAccessManager> manager;
    QThread *managerThread = nullptr;
    DownloadFailure failure = DownloadFailure::None;
    QSet<QString> proxyTroubleTold;   // once per run and cause
};
