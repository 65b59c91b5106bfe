#pragma once

#include <QString>

// The folder of the running executable and the separator used to build paths
// inside it. The song file and the start-at-log-on entry are built from these.
namespace ProgramFolder {
QString path();
QChar separator();
}
