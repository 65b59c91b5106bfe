#pragma once

#include "HandOverChannel.h"

#include <QLocalServer>

// The hand-over channel as a named pipe (Qt's local server). The pipe's
// name is made from the user's runtime folder, which is the user's own, so it
// keeps the users of one machine apart; the server admits this user only.
class NamedPipeChannel final : public HandOverChannel {
    Q_OBJECT
public:
    explicit NamedPipeChannel(const QString &pipeName, QObject *parent = nullptr);
    ~NamedPipeChannel() override;

    bool listen() override;
    QString errorString() const override;
    bool ask() override;

private:
    void answer();

    QString pipeName;
    QLocalServer server;
};
