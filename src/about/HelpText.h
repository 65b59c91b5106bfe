#pragma once

#include <QString>

// What the help window says: where to look up a school's exact name, and a
// warning that the program plays music. `address` is the closings page the
// program downloads.
namespace HelpText {
QString caption();
QString text(const QString &address);
}
