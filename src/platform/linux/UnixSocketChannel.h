#pragma once

#include "HandOverChannel.h"
#include "UnixSocket.h"

#include <QSocketNotifier>

#include <memory>

// The hand-over channel as a Unix stream socket in the user's runtime folder,
// readable and writable by the user alone; a connection from another user
// (where the folder lets one through) is closed unanswered. The listener
// never waits: it reads what a connection has sent when it has sent it, and
// drops a connection that has not asked within the answer's time.
class UnixSocketChannel final : public HandOverChannel {
    Q_OBJECT
public:
    explicit UnixSocketChannel(const QString &socketPath, QObject *parent = nullptr);
    ~UnixSocketChannel() override;

    bool listen() override;
    QString errorString() const override;
    bool ask() override;

private:
    bool fail(const char *what);
    void acceptWaiting();
    void close();

    QString socketPath;
    QString error;
    UnixSocket::Descriptor listener;
    std::unique_ptr<QSocketNotifier> incoming;
};
