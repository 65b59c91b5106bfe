#pragma once

#include <QString>

class RegistryBackend;

// Registry access by full value path, with the program's rule for failures:
// a read that fails gives the empty text, a write or delete that fails is
// ignored. The write and delete still say whether they worked, for the few
// callers that want to know.
class modRegistry {
public:
    explicit modRegistry(RegistryBackend &backend);

    QString RegReadValue(const QString &path);
    bool RegWriteValue(const QString &path, const QString &text);
    bool RegDeleteValue(const QString &path);

private:
    RegistryBackend &backend;
};
