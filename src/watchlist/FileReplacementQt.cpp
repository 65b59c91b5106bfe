#include "FileReplacement.h"

#include <QSaveFile>

#include <unistd.h>

// A rename over a file is never refused here because another program has
// either file open, so nothing needs trying again.
FileReplacement::Result FileReplacement::replace(const QString &path, const QByteArray &bytes) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::NoNewFile;
    // QSaveFile leaves a failing sync unnoticed; a disk that fills up only
    // then must not count as saved.
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();   // the temporary file goes with `file`
        return Result::Failed;
    }
    return file.commit() ? Result::Replaced : Result::Failed;
}
