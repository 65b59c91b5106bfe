"""The start every accessibility test shares: unless the private desktop of
tests/support/desktop-session (an X display, a session bus and its
accessibility bus) and Debian's pyatspi are there, skip with exit 77 (CTest's
SKIP_RETURN_CODE), or under CI=true fail with the reason; then hand back the
helper module."""

import os
import subprocess
import sys

SKIP_EXIT_CODE = 77


def component_missing(reason):
    if os.environ.get("CI", "").lower() == "true":
        print("FAIL: %s (CI=true, so a missing component fails)" % reason, flush=True)
        sys.exit(1)
    print("SKIP: " + reason, flush=True)
    sys.exit(SKIP_EXIT_CODE)


def accessibility_bus_answers():
    """Asks the session bus for the accessibility bus, which starts it."""
    try:
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"],
            capture_output=True, text=True, timeout=10)
    except (OSError, subprocess.TimeoutExpired):
        return False
    return reply.returncode == 0 and "string \"" in reply.stdout


def atspi_helper():
    if not os.environ.get("DISPLAY"):
        component_missing("no X display; run inside tests/support/desktop-session")
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        component_missing("no session bus for the accessibility bus; run inside tests/support/desktop-session")
    if not accessibility_bus_answers():
        component_missing("the accessibility bus (AT-SPI, package at-spi2-core) does not start on the session bus")
    try:
        import atspi_helper
    except ImportError as error:
        component_missing("pyatspi is not available (%s); it is run by Debian's /usr/bin/python3" % error)
    return atspi_helper
