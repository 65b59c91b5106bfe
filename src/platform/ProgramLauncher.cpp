/*
 * Refuses an empty path, then reports whether the detached process started.
 */
#include "ProgramLauncher.h"

#include <QProcess>
#include <QStringList>

bool DetachedProgramLauncher::start(const QString &program)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, QStringList());
}
