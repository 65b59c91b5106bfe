"""The start every accessibility test shares: skip (exit 77, CTest's
SKIP_RETURN_CODE) unless the private desktop of tests/support/desktop-session
and Debian's pyatspi are there, then hand back the helper module."""

import os
import sys


def atspi_helper():
    if not os.environ.get("DISPLAY"):
        print("SKIP: no X display; run inside tests/support/desktop-session")
        sys.exit(77)
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("SKIP: no session bus for the accessibility bus; run inside tests/support/desktop-session")
        sys.exit(77)
    try:
        import atspi_helper
    except ImportError as error:
        print("SKIP: pyatspi is not available (%s); it is run by Debian's /usr/bin/python3" % error)
        sys.exit(77)
    return atspi_helper
