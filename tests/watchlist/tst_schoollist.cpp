#include "SchoolListFile.h"

#include "FilePermissions.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>

#include <tuple>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

const QString FileName = QStringLiteral("Schools.txt");

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

#ifndef _WIN32
// Files the size of a list cannot be written while this lives: a full disk
// without needing one. A write past the limit fails with EFBIG instead of
// ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit old{};
    void (*previousHandler)(int) = nullptr;
};
#endif

// `text` in the given encoding, without a mark.
QByteArray encoded(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encode(encoding);
    return encode(text);
}

enum class Failure { TargetIsDirectory, FolderAndFileReadOnly, DiskFull };

const QFile::Permissions Writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions ReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner;

} // namespace

Q_DECLARE_METATYPE(Failure)

class TestSchoolListFile : public QObject {
    Q_OBJECT
private slots:
    void missingFileIsCreatedEmpty();
    void loadsTheFileAsWritten();
    void parse_data();
    void parse();
    void oddContentLoadsWithoutHarm_data();
    void oddContentLoadsWithoutHarm();
    void writesEntriesThenOneEmptyLine_data();
    void writesEntriesThenOneEmptyLine();
    void textRoundTripsInTheSystemEncoding();
    void eightBitLinesKeepTheirBytes();
    void filesKeepTheirEncoding_data();
    void filesKeepTheirEncoding();
    void readOnlyListIsLeftAlone();
    void readOnlyFolderIsRewrittenInPlace();
    void cannotKeepTheList_data();
    void cannotKeepTheList();
    void failedSaveLeavesTheOldList_data();
    void failedSaveLeavesTheOldList();
};

void TestSchoolListFile::missingFileIsCreatedEmpty()
{
    IsolatedEnvironment env;
    SchoolListFile file;
    QCOMPARE(file.path(), FileName);
    QCOMPARE(file.load(), std::optional<QStringList>(QStringList{}));
    QVERIFY(QFileInfo(env.workDir() + u'/' + FileName).isFile());
    QCOMPARE(readBytes(FileName), QByteArray());
}

void TestSchoolListFile::loadsTheFileAsWritten()
{
    IsolatedEnvironment env;
    const QByteArray bytes("Lincoln Elementary\r\n\r\nRiverton High\r\n\r\n");
    writeBytes(FileName, bytes);
    SchoolListFile file;
    QCOMPARE(file.load(), std::optional<QStringList>({QStringLiteral("Lincoln Elementary"), QStringLiteral("Riverton High")}));
    QCOMPARE(readBytes(FileName), bytes);   // loading leaves the file alone
}

void TestSchoolListFile::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("as the program writes it") << QByteArray("Lincoln Elementary\r\n\r\nRiverton High\r\n\r\n")
                                              << QStringList{"Lincoln Elementary", "Riverton High"};
    QTest::newRow("one space is an entry") << QByteArray(" \r\nA\r\n") << QStringList{" ", "A"};
    QTest::newRow("spaces kept") << QByteArray("  Riverton High \t\r\n") << QStringList{"  Riverton High \t"};
    QTest::newRow("only empty lines") << QByteArray("\r\n\r\n\r\n") << QStringList{};
    QTest::newRow("bare LF") << QByteArray("a\nb\n\nc\n") << QStringList{"a", "b", "c"};
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("no line end after the last") << QByteArray("a\r\nlast") << QStringList{"a", "last"};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "b"};
#ifndef Q_OS_WIN
    // The system encoding is UTF-8 here (on Windows it is the ANSI code page,
    // in which every byte is a character: tst_windows_platform reads it).
    // Not UTF-8: each such line alone is read as Windows-1252, byte for byte.
    QTest::newRow("Latin-1 byte") << QByteArray("Caf\xe9 School\r\nCaf\xc3\xa9 School\r\n")
                                  << QStringList{QStringLiteral("Café School"), QStringLiteral("Café School")};
    QTest::newRow("Windows-1252 quotes") << QByteArray("\x93St. Mary\x92s\x94\r\n")
                                         << QStringList{QStringLiteral("\u201cSt. Mary\u2019s\u201d")};
    QTest::newRow("cut-off UTF-8 at a line end") << QByteArray("Caf\xc3\r\nok") << QStringList{QStringLiteral("Caf\u00c3"), "ok"};
    QTest::newRow("byte-order mark at the start") << QByteArray("\xef\xbb\xbf" "a\r\n") << QStringList{"a"};
    QTest::newRow("only a byte-order mark") << QByteArray("\xef\xbb\xbf\r\na") << QStringList{"a"};
#endif
}

void TestSchoolListFile::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QCOMPARE(SchoolListFile::parse(bytes), entries);
}

void TestSchoolListFile::oddContentLoadsWithoutHarm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("longest");

    QByteArray binary(64 * 1024, Qt::Uninitialized);
    QRandomGenerator random(20240117);
    for (char &c : binary)
        c = char(random.bounded(256));
    QTest::newRow("binary") << binary << -1;
    QTest::newRow("1 MB line") << QByteArray(1 << 20, 'x') + "\r\nnext\r\n" << (1 << 20);
    QTest::newRow("NUL bytes") << QByteArray("a\0b\r\n\0\r\n", 8) << 3;
    QTest::newRow("invalid encoding") << QByteArray("\xff\xfe\xc3(\r\n") << -1;
}

void TestSchoolListFile::oddContentLoadsWithoutHarm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, longest);
    IsolatedEnvironment env;
    writeBytes(FileName, bytes);
    SchoolListFile file;
    const std::optional<QStringList> loaded = file.load();
    QVERIFY(loaded);
    qsizetype maxLength = 0;
    for (const QString &entry : *loaded) {
        QVERIFY(!entry.isEmpty());
        QVERIFY(!entry.contains(u'\r') && !entry.contains(u'\n'));
        maxLength = std::max(maxLength, entry.size());
    }
    if (longest >= 0)
        QCOMPARE(maxLength, qsizetype(longest));
    QVERIFY(file.save(*loaded));
    QCOMPARE(file.load(), loaded);
}

void TestSchoolListFile::writesEntriesThenOneEmptyLine_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("two") << QStringList{"Lincoln Elementary", "Riverton High"}
                         << QByteArray("Lincoln Elementary\r\nRiverton High\r\n\r\n");
    QTest::newRow("none") << QStringList{} << QByteArray("\r\n");
    QTest::newRow("one space") << QStringList{" "} << QByteArray(" \r\n\r\n");
}

void TestSchoolListFile::writesEntriesThenOneEmptyLine()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);
    IsolatedEnvironment env;
    writeBytes(FileName, "an old and much longer list\r\nthat must not survive\r\n");
    SchoolListFile file;
    QVERIFY(file.save(entries));
    QCOMPARE(readBytes(FileName), bytes);
    QCOMPARE(QDir(env.workDir()).entryList(QDir::Files | QDir::Hidden), QStringList{FileName});
}

void TestSchoolListFile::textRoundTripsInTheSystemEncoding()
{
    IsolatedEnvironment env;
    const QStringList entries{QStringLiteral("École Sainte-Thérèse"), QStringLiteral("Åsgård Skole")};
    SchoolListFile file;
    QVERIFY(file.save(entries));
    QCOMPARE(file.load(), std::optional<QStringList>(entries));
    QStringEncoder system(QStringConverter::System);
    QCOMPARE(readBytes(FileName), QByteArray(system(entries.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n"))));
}

// The bytes of a hand-edited line that is not UTF-8 survive every save; the
// lines that are UTF-8, and new entries, are written as UTF-8.
void TestSchoolListFile::eightBitLinesKeepTheirBytes()
{
#ifdef Q_OS_WIN
    QSKIP("mixes UTF-8 and 8-bit lines, as a UTF-8 system meets them; on Windows every line is in the ANSI "
          "code page (tst_windows_platform)");
#endif
    IsolatedEnvironment env;
    writeBytes(FileName, "Lincoln Elementary\r\nCaf\xe9 School\r\n\xc9" "cole \x93Sainte\x94\n\xc3\x85sg\xc3\xa5rd Skole\r\n");
    SchoolListFile file;
    const std::optional<QStringList> loaded = file.load();
    QCOMPARE(loaded, std::optional<QStringList>({QStringLiteral("Lincoln Elementary"), QStringLiteral("Café School"),
                                                 QStringLiteral("École \u201cSainte\u201d"), QStringLiteral("Åsgård Skole")}));
    QStringList edited = *loaded;
    edited.removeFirst();
    edited.append(QStringLiteral("Île Verte"));
    QVERIFY(file.save(edited));
    QCOMPARE(readBytes(FileName), QByteArray("Caf\xe9 School\r\n\xc9" "cole \x93Sainte\x94\r\n\xc3\x85sg\xc3\xa5rd Skole\r\n"
                                             "\xc3\x8e" "le Verte\r\n\r\n"));
    QCOMPARE(file.load(), std::optional<QStringList>(edited));
}

// A list is read in its encoding (a byte-order mark's, the mark itself no
// entry; UTF-8 without one; else the system's) and written back in that
// encoding, mark first where it had one, on every system; the bytes a save
// writes are the file's bytes with the edit.
void TestSchoolListFile::filesKeepTheirEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("afterAdd");   // the file once "Île Verte" is added

    const QString hollis = QStringLiteral("Hollis Brook Elementary");
    const QString ecole = QStringLiteral("\u00c9cole \u201cSainte\u201d");
    const QString added = QStringLiteral("\u00cele Verte");
    const QString typed = hollis + QStringLiteral("\r\n") + ecole + QStringLiteral("\r\n");
    const QString all = typed + added + QStringLiteral("\r\n\r\n");
    QTest::newRow("UTF-8") << "\xef\xbb\xbf" + typed.toUtf8() << QStringList{hollis, ecole}
                           << "\xef\xbb\xbf" + all.toUtf8();
    // Without a mark, valid UTF-8 with a byte above 127 is UTF-8 on every
    // system, and stays without a mark.
    QTest::newRow("UTF-8 without a mark") << typed.toUtf8() << QStringList{hollis, ecole} << all.toUtf8();
    // ASCII alone is in the system's encoding: the first entry beyond it too.
    QTest::newRow("no mark, ASCII only") << QByteArray("Hollis Brook Elementary\r\n") << QStringList{hollis}
                                         << encoded(QStringConverter::System, hollis + QStringLiteral("\r\n") + added
                                                                                  + QStringLiteral("\r\n\r\n"));
#ifdef Q_OS_WIN
    // Not UTF-8: the ANSI code page, every line and every new entry.
    QTest::newRow("ANSI") << encoded(QStringConverter::System, typed) << QStringList{hollis, ecole}
                          << encoded(QStringConverter::System, all);
#endif
    for (const auto &[name, order, mark] : {std::tuple("UTF-16 LE", QStringConverter::Utf16LE, "\xff\xfe"),
                                            std::tuple("UTF-16 BE", QStringConverter::Utf16BE, "\xfe\xff")}) {
        QTest::addRow("%s", name) << mark + encoded(order, typed) << QStringList{hollis, ecole}
                                  << mark + encoded(order, all);
        // Cut on whole units only: the ASCII of "\n\r" split across units
        // is no line end; lone LF and CR are.
        QTest::addRow("%s, other line ends", name) << mark + encoded(order, QStringLiteral("a\nb\rc\u0a0d"))
                                                   << QStringList{"a", "b", QStringLiteral("c\u0a0d")}
                                                   << mark + encoded(order, QStringLiteral("a\r\nb\r\nc\u0a0d\r\n") + added + QStringLiteral("\r\n\r\n"));
        QTest::addRow("%s, a lone surrogate and an odd last byte", name)
            << mark + encoded(order, QStringLiteral("a") + QChar(0xd800) + QStringLiteral("\r\n")) + 'x'
            << QStringList{QStringLiteral("a") + QChar(0xd800)}
            << mark + encoded(order, QStringLiteral("a") + QChar(0xd800) + QStringLiteral("\r\n") + added + QStringLiteral("\r\n\r\n"));
    }
    QTest::newRow("UTF-16 LE, only the mark") << QByteArray("\xff\xfe") << QStringList{}
                                              << "\xff\xfe" + encoded(QStringConverter::Utf16LE, added + QStringLiteral("\r\n\r\n"));
    // Only the file's first bytes are a mark; U+FEFF further on is a character.
    QTest::newRow("UTF-8, a mark on a later line") << QByteArray("\xef\xbb\xbf" "a\r\n\xef\xbb\xbf" "b\r\n")
                                                   << QStringList{"a", QStringLiteral("\ufeffb")}
                                                   << "\xef\xbb\xbf" "a\r\n\xef\xbb\xbf" "b\r\n" + added.toUtf8() + "\r\n\r\n";
    // A line that is not UTF-8 keeps its bytes, as in a file without a mark.
    QTest::newRow("UTF-8, a Latin-1 line") << QByteArray("\xef\xbb\xbf" "Caf\xe9 School\r\n")
                                           << QStringList{QStringLiteral("Caf\u00e9 School")}
                                           << "\xef\xbb\xbf" "Caf\xe9 School\r\n" + added.toUtf8() + "\r\n\r\n";
#ifndef Q_OS_WIN
    // No mark, yet the first entry starts with the bytes of one: written
    // after an empty line, it is read back as it was.
    QTest::newRow("no mark, an 8-bit line that looks like one") << QByteArray("\r\n\xff\xfeX\r\n")
                                                                << QStringList{QStringLiteral("\u00ff\u00feX")}
                                                                << "\r\n\xff\xfeX\r\n" + added.toUtf8() + "\r\n\r\n";
#endif
}

void TestSchoolListFile::filesKeepTheirEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, afterAdd);
    IsolatedEnvironment env;
    writeBytes(FileName, bytes);
    SchoolListFile file;
    QCOMPARE(file.load(), std::optional<QStringList>(entries));
    QVERIFY(file.save(entries + QStringList{QStringLiteral("\u00cele Verte")}));
    QCOMPARE(readBytes(FileName), afterAdd);
    QCOMPARE(file.load(), std::optional<QStringList>(entries + QStringList{QStringLiteral("\u00cele Verte")}));
    QVERIFY(file.save(*file.load()));
    QCOMPARE(readBytes(FileName), afterAdd);
}

// A list marked read-only after it was loaded is never written, in one step
// or in place, and the failed save says why; unmarked, it saves again. A list
// already marked at start-up is refused.
void TestSchoolListFile::readOnlyListIsLeftAlone()
{
    IsolatedEnvironment env;
    const QByteArray old("Lincoln Elementary\r\n\r\n");
    writeBytes(FileName, old);
    SchoolListFile file;
    QVERIFY(file.load());
    {
        ReadOnlyFile readOnly(FileName);
        if (!readOnly.active())
            QSKIP("a read-only file cannot be made to bind here");
        QVERIFY(!file.save({QStringLiteral("Riverton High")}));
        QVERIFY(file.lastSaveFoundReadOnly());
        QVERIFY(!file.lastSaveInPlace());
        QCOMPARE(file.load(), std::nullopt);
    }
    QCOMPARE(readBytes(FileName), old);
    QCOMPARE(QDir(env.workDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{FileName});
    QVERIFY(file.save({QStringLiteral("Riverton High")}));
    QVERIFY(!file.lastSaveFoundReadOnly());
    QCOMPARE(readBytes(FileName), QByteArray("Riverton High\r\n\r\n"));
}

// A writable list in a folder that takes no new file: the atomic replace
// cannot be made, so the list is written over in place rather than lost; once
// the folder takes files again, saves replace the list in one step again.
void TestSchoolListFile::readOnlyFolderIsRewrittenInPlace()
{
    IsolatedEnvironment env;
    const QString work = env.workDir();
    writeBytes(FileName, "a much longer list than the next one\r\nLincoln Elementary\r\n\r\n");
    SchoolListFile file;
    QVERIFY(file.load());
    QVERIFY(QFile(work).setPermissions(ReadOnlyFolder));
    bool saved = false;
    {
        FilePermissionsEnforced permissions;
        if (!permissions.active()) {
            QFile(work).setPermissions(Writable);
            QSKIP("file permissions cannot be made to bind here");
        }
        saved = file.save({QStringLiteral("Riverton High")});
    }
    QVERIFY(QFile(work).setPermissions(Writable));
    QVERIFY(saved);
    QVERIFY(file.lastSaveInPlace());
    QCOMPARE(readBytes(FileName), QByteArray("Riverton High\r\n\r\n"));
    QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{FileName});

    QVERIFY(file.save({QStringLiteral("Lincoln Elementary")}));
    QVERIFY(!file.lastSaveInPlace());
    QCOMPARE(readBytes(FileName), QByteArray("Lincoln Elementary\r\n\r\n"));
}

// A list that cannot be created, read or written back is refused at load,
// even when the entries themselves could be read.
void TestSchoolListFile::cannotKeepTheList_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("read-only file") << QStringLiteral("read-only file");
    QTest::newRow("no file, folder read-only") << QStringLiteral("read-only folder");
    QTest::newRow("a folder of that name") << QStringLiteral("folder");
    QTest::newRow("unreadable file") << QStringLiteral("write-only file");
}

void TestSchoolListFile::cannotKeepTheList()
{
    QFETCH(QString, setup);
    IsolatedEnvironment env;
    const QString work = env.workDir();
    const QByteArray bytes("Lincoln Elementary\r\n\r\n");
    if (setup == u"read-only file" || setup == u"write-only file") {
        writeBytes(FileName, bytes);
        QFile(FileName).setPermissions(setup == u"read-only file" ? QFile::ReadOwner : QFile::WriteOwner);
    } else if (setup == u"read-only folder") {
        QFile(work).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    } else {
        QVERIFY(QDir(work).mkdir(FileName));
    }

    {
        FilePermissionsEnforced permissions;
        if (!permissions.active())
            QSKIP("file permissions cannot be made to bind here");
        SchoolListFile file;
        QVERIFY(!file.load());
    }
    if (setup == u"read-only file") {
        QFile(FileName).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readBytes(FileName), bytes);
    }
    if (setup == u"read-only folder")
        QVERIFY(!QFile::exists(FileName));
    QFile(work).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestSchoolListFile::failedSaveLeavesTheOldList_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::newRow("target replaced by a folder") << Failure::TargetIsDirectory;
    // Neither the replace nor the rewrite in place may be made.
    QTest::newRow("folder and file made read-only after load") << Failure::FolderAndFileReadOnly;
#ifndef _WIN32
    // Windows has no per-process file size limit to stand in for a full disk.
    QTest::newRow("disk full") << Failure::DiskFull;
#endif
}

void TestSchoolListFile::failedSaveLeavesTheOldList()
{
    QFETCH(Failure, failure);
    IsolatedEnvironment env;
    const QString work = env.workDir();
    const QByteArray old("Lincoln Elementary\r\nRiverton High\r\n\r\n");
    writeBytes(FileName, old);
    SchoolListFile file;
    QVERIFY(file.load());

    QStringList longer;
    for (int i = 0; i < 200; ++i)
        longer.append(QStringLiteral("School number %1").arg(i));

    bool saved = true;
    switch (failure) {
    case Failure::TargetIsDirectory: {
        const QString path = QStringLiteral("elsewhere");
        QVERIFY(QDir(work).mkdir(path));
        QVERIFY(QFile::rename(FileName, path + u'/' + FileName));
        QVERIFY(QDir(work).mkdir(FileName));
        saved = file.save(longer);
        QVERIFY(QFileInfo(FileName).isDir());
        QVERIFY(QDir(work).rmdir(FileName));
        QVERIFY(QFile::rename(path + u'/' + FileName, FileName));
        QVERIFY(QDir(work).rmdir(path));
        break;
    }
    case Failure::FolderAndFileReadOnly: {
        QFile(FileName).setPermissions(QFile::ReadOwner);
        QFile(work).setPermissions(ReadOnlyFolder);
        {
            FilePermissionsEnforced permissions;
            if (!permissions.active()) {
                QFile(work).setPermissions(Writable);
                QFile(FileName).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
                QSKIP("file permissions cannot be made to bind here");
            }
            saved = file.save(longer);
        }
        QFile(work).setPermissions(Writable);
        QFile(FileName).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        break;
    }
    case Failure::DiskFull: {
#ifndef _WIN32
        FileSizeLimit limit(512);
        saved = file.save(longer);
#endif
        break;
    }
    }

    QVERIFY(!saved);
    QCOMPARE(readBytes(FileName), old);
    QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{FileName});
    // And the list can still be saved once the trouble is gone.
    QVERIFY(file.save(longer));
    QCOMPARE(file.load(), std::optional<QStringList>(longer));
}

QTEST_GUILESS_MAIN(TestSchoolListFile)
#include "tst_schoollist.moc"
