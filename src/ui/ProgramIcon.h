#pragma once

#include <QIcon>

// The program's own icon: on every window and in the notification area.
namespace ProgramIcon {
QIcon icon();
}
