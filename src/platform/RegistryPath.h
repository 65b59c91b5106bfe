#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A full registry value path taken apart: "HKCU\Software\A\B\Value" gives the
// root "HKCU" (also written "HKEY_CURRENT_USER"), the keys {"Software", "A",
// "B"} and the value name "Value".
struct RegistryValuePath {
    QString root;        // as written in the path
    QStringList keys;
    QString valueName;

    bool isCurrentUser() const;
    // The per-user Run entry that starts the program at log-on. Registry
    // paths are case-insensitive, and the entry is spelled both ways.
    bool isProgramRunEntry() const;
};

// Fails on an empty path and on empty parts ("A\\B", a trailing backslash).
std::optional<RegistryValuePath> parseRegistryValuePath(const QString &path);
