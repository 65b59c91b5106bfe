/*
 * Gathers every matching PNG in the resources into one icon, from which Qt picks by size.
 */
#include "ProgramIcon.h"

#include <QDir>

namespace ProgramIcon {

QIcon icon()
{
    QIcon result;
    const QDir dir(QStringLiteral(":/icons"));
    for (const QString &name : dir.entryList({QStringLiteral("frostwick-*.png")}))
        result.addFile(dir.filePath(name));
    return result;
}

} // namespace ProgramIcon
