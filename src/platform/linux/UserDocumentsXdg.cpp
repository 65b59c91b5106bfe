/*
 * Asks Qt for the user's documents folder; an empty answer becomes nullopt.
 */
#include "StartFolder.h"

#include <QStandardPaths>

std::optional<QString> userDocumentsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}
