/*
 * Finds a module's library file in a list of folders, loads it at the first request and looks up
 * functions in it. Every lookup goes through load, which remembers its first outcome, so a failure
 * lasts as long as the object.
 */
#include "OnDemandModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

OnDemandModule::OnDemandModule(QString fileName, QStringList folders)
    : fileName(std::move(fileName)), folders(std::move(folders))
{
}

QStringList OnDemandModule::programFolders()
{
    const QString own = QCoreApplication::applicationDirPath();
    QStringList result{own};
    // Cleaning removes any ".." from the joined path, so that the comparison below can recognise
    // the program's own folder and not list it twice.
    const QString installed = QDir::cleanPath(own + QLatin1Char('/') + QStringLiteral(FROSTWICK_MODULES_FROM_PROGRAM));
    if (installed != own)
        result.append(installed);
    return result;
}

QString OnDemandModule::downloadFileName() { return QStringLiteral(FROSTWICK_DOWNLOAD_MODULE); }
QString OnDemandModule::mediaFileName() { return QStringLiteral(FROSTWICK_MEDIA_MODULE); }

bool OnDemandModule::load()
{
    if (tried)
        return loaded;
    // Set before the search, so that a file that is not found is also remembered and warned about
    // once.
    tried = true;
    for (const QString &folder : folders) {
        const QString path = QDir(folder).absoluteFilePath(fileName);
        // Only a relative folder could make this depend on the working
        // folder; programFolders() never gives one.
        if (folder.isEmpty() || QFileInfo(folder).isRelative() || !QFileInfo::exists(path))
            continue;
        library.setFileName(path);
        loaded = library.load();
        if (!loaded)
            qWarning("Cannot load %s: %s", qPrintable(path), qPrintable(library.errorString()));
        // The first folder that holds the file decides: if that file fails to load, later folders
        // are not tried.
        return loaded;
    }
    qWarning("Cannot load %s: not found in %s", qPrintable(fileName), qPrintable(folders.join(QStringLiteral(", "))));
    return false;
}

QFunctionPointer OnDemandModule::resolve(const char *symbol)
{
    if (!load())
        return nullptr;
    // Unlike loading, this lookup is repeated at each call, and so is its warning.
    const QFunctionPointer function = library.resolve(symbol);
    if (!function)
        qWarning("%s has no %s", qPrintable(library.fileName()), symbol);
    return function;
}
