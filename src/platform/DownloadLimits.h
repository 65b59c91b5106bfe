#pragma once

#include <chrono>
#include <cstdint>

// How long a download may take and how much it may bring. The defaults keep a
// dead or crawling server from holding up a check for more than a few
// seconds, while leaving a real closings page (well under 2 MB) plenty of room.
struct DownloadLimits {
    // No TCP (or TLS) connection, to the server or its proxy, within this
    // time: give up.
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

// Why the last download failed; for tests and diagnostics only, callers of
// PageSource never need it.
enum class DownloadFailure {
    None,
    CannotConnect,     // refused, unreachable, name not found, no such file
    TimedOut,          // connect, total or low-speed limit
    HttpStatus,        // final status outside 2xx
    TooLarge,          // over maxBodyBytes
    TooManyRedirects,
    RefusedScheme,     // not http/https/file, or a redirect off http/https
    BrokenTransfer,    // reset, closed early, bad framing, decoding error
    ProxyRefused,      // the proxy is down, unknown, or wants credentials we lack
    Other,
};
