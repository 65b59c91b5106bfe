#pragma once

#include "DownloadLimits.h"
#include "PageSource.h"

#include <QSet>
#include <QString>

#include <memory>

class QUrl;
struct ProxyRoute;

// Downloads through libcurl, which reads an answer's framing and so tells a
// body cut short (a chunked body without its last chunk, fewer bytes than its
// Content-Length) from a whole one; Qt Network takes the first kind as
// complete. The page still comes the way the system's own programs get it:
// through the proxy Qt's system lookup finds for the address (see
// ProxyRoute), with that proxy's credentials, or the logged-on user's for
// NTLM and Negotiate where the system has them.
//
// Each download blocks its caller; ThreadedPageSource runs it off the
// user-interface thread. The transfer handle lives as long as the source and
// keeps its connections between downloads, so the downloads of one check
// share one connection (HTTP keep-alive). One thread at a time.
class NetworkPageSource final : public PageSource {
public:
    explicit NetworkPageSource(DownloadLimits limits = {});
    ~NetworkPageSource() override;
    NetworkPageSource(const NetworkPageSource &) = delete;
    NetworkPageSource &operator=(const NetworkPageSource &) = delete;

    // Fails on no connection, a time-out, a status outside 2xx, more than 5
    // redirects or one off http/https, a body over the cap, a reset or a body
    // its framing says is not whole, a proxy that refuses. Accepts http:,
    // https: and file: addresses. A 304 counts only as the answer to
    // validators sent.
    PageBody download(const QString &address, const PageValidators &held = {}) override;

    DownloadFailure lastFailure() const { return failure; }
    const DownloadLimits &limits() const { return limitsInUse; }

    // How a proxy turned the download away, for the one line that tells it.
    struct ProxyRefusal {
        enum class Cause { AsksForCredentials, RefusedCredentials, ConnectionRefused, Closed, NameUnknown, TimedOut, Other };
        Cause cause = Cause::Other;
        int status = 0;          // the proxy's answer, where it gave one
        QByteArray schemes;      // the ways it offered to sign in (Basic, Negotiate, ...)
    };

private:
    struct Handle;     // the transfer handle and its connections

    PageBody readFile(const QUrl &address);
    PageBody fail(DownloadFailure why);
    PageBody refusedBy(const ProxyRoute &proxy, const ProxyRefusal &refusal);

    DownloadLimits limitsInUse;
    std::unique_ptr<Handle> handle;
    DownloadFailure failure = DownloadFailure::None;
    QSet<QString> proxyTroubleTold;   // once per run and cause
};
