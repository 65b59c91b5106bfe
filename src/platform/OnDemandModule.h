#pragma once

#include "ProgramVersion.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <memory>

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

// The one object a module makes, through its factory (ProgramModules.h),
// made at the first use. The factory is given the program's version and
// answers nothing when the module belongs to another one; then, as when the
// module cannot be loaded, there is no object and the reason is written once
// to standard error.
template <typename Interface>
class OnDemandObject {
public:
    using Factory = Interface *(*)(const char *programVersion);

    // `what` names the module in the warning ("download", "media").
    OnDemandObject(QString fileName, QStringList folders, const char *factory, const char *what)
        : module(std::move(fileName), std::move(folders)), factory(factory), what(what)
    {
    }

    // Loads the module and makes the object at the first call.
    Interface *get()
    {
        if (!tried) {
            tried = true;
            if (auto make = reinterpret_cast<Factory>(module.resolve(factory))) {
                object.reset(make(FROSTWICK_VERSION));
                if (!object)
                    qWarning("The %s module belongs to another version of the program", what);
            }
        }
        return object.get();
    }

    // The object if it has been made; never loads the module.
    Interface *made() const { return object.get(); }

private:
    OnDemandModule module;
    const char *factory;
    const char *what;
    std::unique_ptr<Interface> object;
    bool tried = false;
};
