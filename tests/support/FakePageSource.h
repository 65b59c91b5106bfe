#pragma once

#include "PageSource.h"

#include <QString>
#include <QStringList>

#include <functional>

// Serves a settable page to every download and remembers which addresses
// were asked for. `onOpen`, when set, runs before each answer, so a test can
// change the page between the fetches of one check. An empty page is a
// failed download.
class FakePageSource final : public PageSource {
public:
    PageBody download(const QString &address, const PageValidators & = {}) override
    {
        requests.append(address);
        if (onOpen)
            onOpen(requests.size());
        PageBody body;
        body.ok = !page.isEmpty();
        if (body.ok) {
            body.bytes = page.toUtf8();
            body.contentType = QByteArrayLiteral("text/html; charset=utf-8");
        }
        return body;
    }

    int calls() const { return int(requests.size()); }

    QString page;
    QStringList requests;
    std::function<void(int call)> onOpen;
};
