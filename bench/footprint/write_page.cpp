// Writes the benchmarks' generated closings page (10,000 entries unless told
// otherwise) to a file, as UTF-8, for the footprint benchmark's server.
//
// usage: write_page FILE [ENTRIES]

#include "gen_page.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [ENTRIES]\n", argv[0]);
        return 2;
    }
    const int entries = argc == 3 ? std::atoi(argv[2]) : 10000;
    const QByteArray bytes = generateClosingsPage(entries).text.toUtf8();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "write_page: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
