#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A freedesktop system has no such record: the tool is the first program on
// PATH that shows the hardware and the operating system.
namespace SystemInformationXdg {
// Tried in order, by executable name.
QStringList candidates();
std::optional<QString> firstInstalled(const QStringList &names = candidates());
}
