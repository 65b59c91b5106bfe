#pragma once

// How the page downloads of one check went. A check whose every download
// failed saw nothing, which the log alone cannot tell from a quiet page.
struct CheckDownloads {
    // Why a download gave no page, in the terms the user is told.
    enum class Trouble {
        None,
        NoAnswer,      // no connection, time-out, error status, a body the limits refuse
        NotThePage,    // an answer without the closings page's anchor line
        ProxyRefused,  // the proxy could not be reached or would not fetch the page
    };

    int made = 0;     // downloads asked for, those failed at once after a dead server included
    int failed = 0;
    Trouble lastTrouble = Trouble::None;   // of the check's last failed download

    bool allFailed() const { return made > 0 && failed == made; }
};
