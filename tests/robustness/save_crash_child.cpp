// Saves two large watch lists in turn through the real list file in the
// current directory, telling its parent after each save, until it is killed
// or its time is up (so it always ends by itself).
//
//   save_crash_child <entries> <seconds>

#include "SaveCrashLists.h"

#include "SchoolListFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const int count = QByteArray(argv[1]).toInt();
    const QDeadlineTimer deadline(QByteArray(argv[2]).toInt() * 1000);
    const QStringList lists[2] = {SaveCrashLists::make(count, false), SaveCrashLists::make(count, true)};

    SchoolListFile file;
    for (long n = 0; !deadline.hasExpired(); ++n) {
        if (!file.save(lists[n % 2]))
            return 1;
        std::printf("saved %ld\n", n);
        std::fflush(stdout);
    }
    return 0;
}
