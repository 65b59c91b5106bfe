#pragma once

#include "platform/PageSource.h"

#include <QString>
#include <QStringList>

#include <functional>

// Serves a settable page to every download and remembers which addresses
// were asked for. `onOpen`, when set, runs before each answer, so a test can
// change the page between the fetches of one check.
class FakePageSource final : public PageSource {
public:
    QString OpenURL(const QString &address) override
    {
        requests.append(address);
        if (onOpen)
            onOpen(requests.size());
        return page;
    }

    int calls() const { return int(requests.size()); }

    QString page;
    QStringList requests;
    std::function<void(int call)> onOpen;
};
