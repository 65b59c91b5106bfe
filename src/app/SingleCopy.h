#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class HandOverChannel;

// One running copy per watch list. Two copies on one Schools.txt would each
// save their own list over the other's, so a second start on the same folder
// hands over to the copy that runs there (which brings its window forward)
// and ends. Copies on other folders' lists do not meet.
//
// The first copy holds a lock file and listens on the platform's hand-over
// channel, both named by a hash of the list folder's canonical path and kept
// in the user's runtime folder, never beside the list. A lock left by a copy that crashed belongs to
// no running process and is taken over; so is its socket.
class SingleCopy final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,         // this copy keeps the list; raiseRequested() tells of later starts
        Handed,        // another copy keeps it and has been asked to come forward: end
        NotAnswering,  // another copy holds the lock but did not take the request: end
        Unguarded,     // the runtime folder cannot hold the lock: run without the guard
    };

    SingleCopy(const QString &listFolder, const QString &runtimeFolder, QObject *parent = nullptr);
    ~SingleCopy() override;

    Claim claim();

signals:
    // A second start on this list asked for the window.
    void raiseRequested();

private:
    QString runtimeFolder;
    QString key;
    QLockFile lock;
    // After the lock: it stops listening while the lock is still held.
    std::unique_ptr<HandOverChannel> channel;
};
