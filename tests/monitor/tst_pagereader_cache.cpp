#include "LoopbackHttpServer.h"
#include "MonitorTestHelpers.h"
#include "PageReadingCache.h"
#include "SchoolFetcher.h"
#include "StatusTables.h"
#include "NetworkPageSource.h"

#include <QTest>

namespace {

const QByteArray Utf8 = "text/html; charset=utf-8";

QList<PageEntry> tenSchools(const QString &status)
{
    QList<PageEntry> entries;
    for (int i = 1; i <= 10; ++i)
        entries.append({QStringLiteral("School %1").arg(i), "Riverton", status, "6:05 AM"});
    return entries;
}

} // namespace

class TestPageReadingCache : public QObject {
    Q_OBJECT
private slots:
    // Only a body byte-identical to the last one, with the same Content-Type,
    // reuses its reading; anything else is read afresh and answers for itself.
    void reusesOnlyAnIdenticalBody()
    {
        const QByteArray page = closingsPage({{"Caf\u00e9 Lincoln", "Riverton", "Closed", "6:05 AM"}}).toUtf8();
        const QString name = QStringLiteral("Caf\u00e9 Lincoln");
        PageReadingCache cache;

        QCOMPARE(cache.read(page, Utf8).find(name)->status, QStringLiteral("Closed"));
        QByteArray same = page;
        same.detach();   // equal bytes in another buffer
        QCOMPARE(cache.read(same, Utf8).find(name)->status, QStringLiteral("Closed"));
        QCOMPARE(cache.readings(), 1);

        QByteArray changed = page;
        changed.replace("Closed", "Closes");
        QCOMPARE(cache.read(changed, Utf8).find(name)->status, QStringLiteral("Closes"));
        QCOMPARE(cache.readings(), 2);

        // The same bytes as Windows-1252: the name's two UTF-8 bytes are two
        // letters there, so this reading does not list it.
        QVERIFY(!cache.read(changed, "text/html; charset=windows-1252").find(name));
        QCOMPARE(cache.readings(), 3);

        QVERIFY(cache.release());
        QVERIFY(!cache.release());
        QCOMPARE(cache.read(changed, "text/html; charset=windows-1252").find(name), std::nullopt);
        QCOMPARE(cache.readings(), 4);   // nothing was kept to recognise it by
    }

    // The reading is made in the body's buffer only when it is handed over:
    // a body its caller still shares, or one over bytes it does not own,
    // stays byte for byte as it was.
    void readsASharedBodyWithoutChangingIt()
    {
        static const char page[] = "<p><a name=\"A\">A</a> &nbsp; <a href=\"#\">TOP</a></p>\r\n\r\n"
                                   "<div class=\"large\"><b>Lincoln</b></div><div class=\"small\">Riverton</div>"
                                   "<div class=\"medium\"><strong>Closed</strong></div><div class=\"small\">6:05 AM</div>";
        const QByteArray original(page);
        const QByteArray raw = QByteArray::fromRawData(page, qsizetype(sizeof page - 1));
        const QByteArray shared = original;
        for (const QByteArray &body : {raw, shared}) {
            PageReadingCache cache;
            QCOMPARE(cache.read(body, Utf8).find(u"Lincoln")->status, QStringLiteral("Closed"));
            QCOMPARE(body, original);
            QCOMPARE(QByteArrayView(page), QByteArrayView(original));
        }
        PageReadingCache cache;
        QByteArray handedOver = original;
        handedOver.detach();
        QCOMPARE(cache.read(std::move(handedOver), Utf8).find(u"Lincoln")->status, QStringLiteral("Closed"));
        QCOMPARE(cache.read(original, Utf8).find(u"Lincoln")->status, QStringLiteral("Closed"));
        QCOMPARE(cache.readings(), 1);   // recognised without the first body
    }

    // A check of ten schools downloads the page ten times from a real server
    // and reads it once; a page that changes between two schools is read
    // again, and the schools after the change see the new page.
    void aCheckOfAnUnchangedPageReadsItOnce()
    {
        LoopbackHttpServer server(std::chrono::seconds(30));
        QVERIFY(server.isListening());
        server.setResponse("/closings/index.html", LoopbackResponse::page(closingsPage(tenSchools("Closed")).toUtf8(), Utf8));
        NetworkPageSource source;
        StatusTables tables;
        SchoolFetcher fetcher(tables, source, server.url("/closings/index.html"));

        for (int i = 1; i <= 10; ++i)
            fetcher.fetchSchool(QStringLiteral("School %1").arg(i));
        QCOMPARE(server.requestsReceived(), 10);
        QCOMPARE(fetcher.pageReadings(), 1);
        QCOMPARE(tables.currentStatuses().slotCount(), 10);

        // The next check, after the page changed between its fifth and sixth school.
        QVERIFY(fetcher.releaseBuffer());
        for (int i = 1; i <= 10; ++i) {
            if (i == 6)
                server.setResponse("/closings/index.html",
                                   LoopbackResponse::page(closingsPage(tenSchools("Delayed 2 Hours")).toUtf8(), Utf8));
            fetcher.fetchSchool(QStringLiteral("School %1").arg(i));
        }
        QCOMPARE(server.requestsReceived(), 20);
        QCOMPARE(fetcher.pageReadings(), 3);
        QCOMPARE(tables.currentStatuses()[tables.findCurrent("School 5").value()].status, QStringLiteral("Closed"));
        QCOMPARE(tables.currentStatuses()[tables.findCurrent("School 6").value()].status, QStringLiteral("Delayed 2 Hours"));
        QCOMPARE(tables.currentStatuses()[tables.findCurrent("School 10").value()].status, QStringLiteral("Delayed 2 Hours"));

        // A failed download leaves no record and does not disturb the
        // reading kept for the next good one.
        server.setResponse("/closings/index.html", LoopbackResponse::error(503, "busy"));
        fetcher.fetchSchool(QStringLiteral("School 1"));
        QCOMPARE(tables.findCurrent("School 1"), std::nullopt);
        server.setResponse("/closings/index.html",
                           LoopbackResponse::page(closingsPage(tenSchools("Delayed 2 Hours")).toUtf8(), Utf8));
        fetcher.fetchSchool(QStringLiteral("School 1"));
        QCOMPARE(tables.currentStatuses()[tables.findCurrent("School 1").value()].status, QStringLiteral("Delayed 2 Hours"));
        QCOMPARE(fetcher.pageReadings(), 3);
    }
};

QTEST_GUILESS_MAIN(TestPageReadingCache)
#include "tst_pagereader_cache.moc"
