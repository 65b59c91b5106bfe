#pragma once

#include <QObject>
#include <QString>

#include <memory>

// How a later start of the program reaches the copy that already runs on the
// same list: that copy listens under a name only this user can reach, and a
// later start asks it to come forward and waits a bounded time for the
// answer. One request and one answer, a line each, per connection.
class HandOverChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HandOverChannel() override = default;

    // Starts listening for later starts. Anything a listener that is gone
    // left under the name is replaced, so only the copy that holds the list
    // may call it. False, with errorString(), when it cannot listen.
    virtual bool listen() = 0;
    virtual QString errorString() const = 0;

    // From a later start: asks the listener to come forward. True when it
    // answered; false when nothing listens or it did not answer in time.
    // Blocks for at most a few seconds.
    virtual bool ask() = 0;

signals:
    // A later start asked, and has been answered.
    void asked();

protected:
    static constexpr char Request[] = "raise\n";
    static constexpr char Answer[] = "raised\n";
    // The waits of a later start: to be connected, to have written the
    // request, and for the answer.
    static constexpr int ConnectMs = 1000;
    static constexpr int WriteMs = 1000;
    static constexpr int AnswerMs = 2000;
};

// The channel of this platform for the list whose key is `key`, named under
// the user's runtime folder `runtimeFolder`.
std::unique_ptr<HandOverChannel> makeHandOverChannel(const QString &runtimeFolder, const QString &key);
