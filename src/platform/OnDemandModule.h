#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

// One of the program's runtime-loaded modules: opened at the first use from
// the program's own folders, never from the working folder or a path the
// environment names, and kept loaded for the rest of the run, since objects
// it made may live until the program ends.
class OnDemandModule {
public:
    // `fileName` is the module's file name, looked for in `folders` in order.
    OnDemandModule(QString fileName, QStringList folders);

    // The named function of the module, or nullptr when no folder holds a
    // module that loads and has it. Loading is tried once; why it failed is
    // written once to standard error (qWarning), nowhere else.
    QFunctionPointer resolve(const char *symbol);

    // Where the program's modules are: the program's own folder (the build
    // tree, a portable copy), then the library folder of an installed program.
    static QStringList programFolders();

    // The module file names the build gives the download and the media player.
    static QString downloadFileName();
    static QString mediaFileName();

private:
    bool load();

    QString fileName;
    QStringList folders;
    QLibrary library;
    bool tried = false;
    bool loaded = false;
};
