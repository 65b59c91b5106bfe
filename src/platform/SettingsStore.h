#pragma once

#include <QString>

#include <memory>
#include <optional>

// The program's own stored settings, each a text value by name. Failures are
// reported, not thrown: a read answers nothing, a write or a removal answers
// false. Each call does its one thing and lets go, so a change another
// process makes between calls is seen.
//
// A name holding a slash or a backslash is refused: the stores read those as
// folders, and the value would land somewhere else.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<QString> read(const QString &name) = 0;
    virtual bool write(const QString &name, const QString &text) = 0;
    // Removing a value that does not exist succeeds: the value is gone either way.
    virtual bool remove(const QString &name) = 0;

    static bool isUsableName(const QString &name)
    {
        return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    }
};

// The store of the platform the program was built for.
std::unique_ptr<SettingsStore> makeSettingsStore();
