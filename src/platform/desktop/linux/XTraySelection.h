#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

// The X side of an XEmbed tray: the connection Qt holds (null off X11) and
// the name of the selection a tray owns on the program's screen.
namespace XTraySelection {

xcb_connection_t *connection();
QByteArray name();

} // namespace XTraySelection
