/*
 * Gives the program's folder in the platform's own separators, where Qt reports forward slashes.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace ProgramFolder {

QString path()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

QChar separator()
{
    return QDir::separator();
}

} // namespace ProgramFolder
