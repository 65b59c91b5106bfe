#pragma once

#include "platform/PageSource.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>

// How long a download may take and how much it may bring. The defaults keep a
// dead or crawling server from freezing the window (the download blocks the
// user-interface thread) for more than a few seconds, while leaving a real
// closings page (well under 2 MB) plenty of room.
struct DownloadLimits {
    // No TCP (or TLS) connection within this time: give up.
    std::chrono::milliseconds connectTimeout{5000};
    // The whole request, redirects included.
    std::chrono::milliseconds totalTimeout{15000};
    // Slower than lowSpeedBytesPerSecond for lowSpeedTime: give up. Catches a
    // server that accepts and then never answers, or drips the page out.
    long lowSpeedBytesPerSecond = 1024;
    std::chrono::seconds lowSpeedTime{5};
    // Largest body accepted, counted after gzip/deflate decoding.
    std::int64_t maxBodyBytes = 8 * 1024 * 1024;
};

// Why the last OpenURL gave the empty text; for tests and diagnostics only,
// callers of PageSource never need it.
enum class DownloadFailure {
    None,
    CannotConnect,     // refused, unreachable, name not found
    TimedOut,          // connect, total or low-speed limit
    HttpStatus,        // final status outside 2xx
    TooLarge,          // over maxBodyBytes
    TooManyRedirects,
    RefusedScheme,     // not http/https/file, or a redirect off http/https
    BrokenTransfer,    // reset, closed early, bad framing, decoding error
    Other,
};

// Downloads with libcurl's easy interface: one blocking GET per call on the
// calling thread, with no event loop inside, so timer ticks that fall due
// meanwhile are coalesced and nothing re-enters the check cycle.
//
// One easy handle lives as long as the object, so the downloads of one check
// reuse one connection (HTTP keep-alive) instead of reconnecting per school.
class CurlPageSource final : public PageSource {
public:
    explicit CurlPageSource(DownloadLimits limits = {});
    ~CurlPageSource() override;
    CurlPageSource(const CurlPageSource &) = delete;
    CurlPageSource &operator=(const CurlPageSource &) = delete;

    // The body as text (see HttpText), or the empty text on any failure:
    // no connection, time-out, status outside 2xx, redirect loop or a redirect
    // off http/https, a body over the cap, a reset or short body. Accepts
    // http:, https: and file: addresses.
    QString OpenURL(const QString &address) override;
    // The same download, its body as the server sent it (after gzip/deflate).
    PageBody OpenBody(const QString &address) override;
    // Sends If-None-Match / If-Modified-Since for the validators held; a 304
    // then comes back as notModified. A 304 to a request without them is an
    // HTTP status failure.
    PageBody OpenBodyIfChanged(const QString &address, const PageValidators &held) override;

    DownloadFailure lastFailure() const { return failure; }
    const DownloadLimits &limits() const { return limitsInUse; }

private:
    // curl_global_init is reference counted by libcurl; each source holds one
    // reference for its lifetime, so there is no program-wide state of ours.
    struct GlobalInit {
        GlobalInit();
        ~GlobalInit();
    };

    struct Transfer;   // the state of one OpenURL, seen by the callbacks
    static std::size_t onBody(char *data, std::size_t size, std::size_t count, void *transfer);
    static std::size_t onHeader(char *data, std::size_t size, std::size_t count, void *transfer);

    void configure();
    static DownloadFailure classify(int curlCode);

    GlobalInit global;
    DownloadLimits limitsInUse;
    void *easy = nullptr;   // CURL*, kept opaque so includers need no curl.h
    DownloadFailure failure = DownloadFailure::None;
};
