/*
 * Passes registry reads, writes and deletes on to the backend; after a read, callers cannot tell a
 * failure from an empty value.
 */
#include "settings/modRegistry.h"

#include "platform/RegistryBackend.h"

modRegistry::modRegistry(RegistryBackend &backend) : backend(backend) {}

QString modRegistry::RegReadValue(const QString &path)
{
    return backend.read(path).value_or(QString());
}

bool modRegistry::RegWriteValue(const QString &path, const QString &text)
{
    return backend.write(path, text);
}

bool modRegistry::RegDeleteValue(const QString &path)
{
    return backend.remove(path);
}
