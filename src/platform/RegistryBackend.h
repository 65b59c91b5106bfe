#pragma once

#include <QString>

#include <memory>
#include <optional>

// String values of the current user's registry, addressed by their full
// path ("HKCU\Software\<Org>\<App>\<Value>"). Each platform maps the paths it
// knows onto its own store; a path it does not know reads as missing and is
// never written.
//
// Failures are reported, not thrown: a read answers nothing, a write or a
// delete answers false. Callers that follow the "failures ignored" rule
// simply drop the answer.
class RegistryBackend {
public:
    virtual ~RegistryBackend() = default;
    virtual std::optional<QString> read(const QString &valuePath) = 0;
    virtual bool write(const QString &valuePath, const QString &text) = 0;
    // Deleting a value that does not exist succeeds: the value is gone either way.
    virtual bool remove(const QString &valuePath) = 0;
};

// The backend of the platform the program was built for.
std::unique_ptr<RegistryBackend> makePlatformRegistryBackend();
