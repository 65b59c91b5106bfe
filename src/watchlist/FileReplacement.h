#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// Puts new contents in place of a file in one step: they are written to a new
// file beside it ("<name>.XXXXXX"), which is then renamed over the old one, so
// a failed or interrupted save leaves the old file whole. Whatever the outcome,
// the new file is gone afterwards unless it became the file.
//
// On Windows other programs open new files for a moment (scanners, the search
// indexer, cloud sync): while the new file is written and renamed, this
// program holds it open so that no one can open it without allowing its
// removal, and a rename or removal that Windows still refuses for sharing or
// access is tried again, `retries` times after a wait of `retryWait` each.
class FileReplacement {
public:
    enum class Result { Replaced, NoNewFile, Failed };

    struct Patience {
        int retries = 20;
        std::chrono::milliseconds retryWait{100};
    };

    explicit FileReplacement(Patience patience) : patience(patience) {}
    FileReplacement() : FileReplacement(Patience{}) {}

    // NoNewFile when the new file could not even be made (a folder that
    // refuses new files); Failed when it was made but could not be written
    // in full or put in place.
    Result replace(const QString &path, const QByteArray &bytes) const;

private:
    Patience patience;
};
