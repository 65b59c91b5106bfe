#include "ProgramIcon.h"

#include <QDir>
#include <QPixmap>

namespace ProgramIcon {

QIcon icon()
{
    // From pixmaps, not addFile(): Qt 6.8's icon of files, once asked for a
    // 24-point picture at scale 2, answers a 32-point request at scale 2 with
    // the 48-pixel file at ratio 1.5, a blurred icon on a 2x screen. Pixmaps
    // of known sizes are picked by size on every Qt. QPixmap's own cache
    // shares the decoded files between the windows' icons.
    QIcon result;
    const QDir dir(QStringLiteral(":/icons"));
    for (const QString &name : dir.entryList({QStringLiteral("frostwick-*.png")}))
        result.addPixmap(QPixmap(dir.filePath(name)));
    return result;
}

} // namespace ProgramIcon
