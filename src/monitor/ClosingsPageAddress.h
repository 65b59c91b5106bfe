#pragma once

#include <QString>

// The one address the program downloads and the help window shows: the
// station's page chosen at build time, or, for trying the program against a
// local page, an http, https or file address in FROSTWICK_CLOSINGS_URL.
QString ClosingsPageAddress();
