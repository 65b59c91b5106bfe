// The Windows song player's own answers: a file Media Foundation cannot play
// is reported at once (the program then goes on as if the song played), a
// playable one is not, and stopping is safe before, during and after a song.
// The sound itself is song_audio_windows' part.

#include "MediaFoundationPlayer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

namespace {

// One second of a 440 Hz tone, 16-bit mono PCM at 8 kHz.
QByteArray toneWav()
{
    constexpr quint32 rate = 8000;
    QByteArray samples;
    for (quint32 i = 0; i < rate; ++i) {
        const auto value = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
        samples.append(reinterpret_cast<const char *>(&value), 2);   // little-endian on Windows
    }
    auto le32 = [](quint32 v) { v = qToLittleEndian(v); return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto le16 = [](quint16 v) { v = qToLittleEndian(v); return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    return "RIFF" + le32(36 + quint32(samples.size())) + "WAVE"
        + "fmt " + le32(16) + le16(1) + le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16)
        + "data" + le32(quint32(samples.size())) + samples;
}

} // namespace

class SongMediaFoundationTest : public QObject {
    Q_OBJECT
private slots:
    void unplayableFileIsReported_data();
    void unplayableFileIsReported();
    void playableFileStartsAndStops();
};

void SongMediaFoundationTest::unplayableFileIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");   // empty: no file at all
    QTest::newRow("missing") << QStringLiteral("frostwick.wma") << QByteArray();
    QTest::newRow("not a song") << QStringLiteral("frostwick.wma")
                                << QByteArray("this is not sound at all\n").repeated(200);
    QTest::newRow("a wav cut off in its header") << QStringLiteral("song.wav") << toneWav().left(20);
}

void SongMediaFoundationTest::unplayableFileIsReported()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    MediaFoundationPlayer player;

    player.setFileName(path);

    QVERIFY(player.hasError());
    QVERIFY2(player.lastError().contains(QStringLiteral("0x")), qPrintable(player.lastError()));
    // Nothing is open, so neither of these has anything to act on.
    player.play();
    player.stop();
    // The next file starts afresh.
    QFile wav(dir.filePath(QStringLiteral("tone.wav")));
    QVERIFY(wav.open(QIODevice::WriteOnly));
    wav.write(toneWav());
    wav.close();
    player.setFileName(wav.fileName());
    QVERIFY2(!player.hasError(), qPrintable(player.lastError()));
    player.stop();
}

void SongMediaFoundationTest::playableFileStartsAndStops()
{
    QTemporaryDir dir;
    QFile wav(dir.filePath(QStringLiteral("tone.wav")));
    QVERIFY(wav.open(QIODevice::WriteOnly));
    wav.write(toneWav());
    wav.close();
    MediaFoundationPlayer player;
    player.stop();   // before any song

    player.setFileName(wav.fileName());
    QVERIFY2(!player.hasError(), qPrintable(player.lastError()));
    player.play();   // as the song alert asks right after the name
    QTest::qWait(300);
    // A new name while one plays replaces it.
    player.setFileName(wav.fileName());
    QVERIFY2(!player.hasError(), qPrintable(player.lastError()));
    player.stop();
    player.stop();
    // Stopping let go of the file: it can be replaced now.
    QVERIFY(wav.remove());
}

QTEST_GUILESS_MAIN(SongMediaFoundationTest)
#include "tst_song_mediafoundation.moc"
