"""The desktop harness for Python callers. session("x", dpi=192) holds pieces
of tests/support/desktop-session (an X server here) while its body runs and
hands the body the environment their clients need; the start_* functions and
xembed_tray() are the tray hosts and the notification daemon a test starts
itself. A piece that cannot start skips with exit 77, or under CI=true
fails."""

import contextlib
import json
import os
import subprocess
import sys
import time

from desktop_required import component_missing

DESKTOP_SESSION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "desktop-session")
# The command held inside the session: it hands its environment over, then
# waits for its input to close.
_HOLD = "import json, os, sys; print(json.dumps(dict(os.environ)), flush=True); sys.stdin.read()"


@contextlib.contextmanager
def session(*pieces, screen=None, dpi=None, lifetime=600):
    command = [DESKTOP_SESSION, *("--" + piece for piece in pieces), "--lifetime", str(lifetime)]
    if screen:
        command += ["--screen", screen]
    if dpi:
        command += ["--dpi", str(dpi)]
    command += ["--", sys.executable, "-c", _HOLD]
    holder = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        line = holder.stdout.readline()
        if not line:
            holder.wait(timeout=30)
            component_missing("the desktop's %s did not start (desktop-session exit status %d)"
                              % (", ".join(pieces), holder.returncode))
        yield json.loads(line)
    finally:
        holder.stdin.close()
        try:
            holder.wait(timeout=30)
        except subprocess.TimeoutExpired:
            holder.terminate()
            holder.wait(timeout=10)


# The tray hosts and the notification daemon, the pieces a test starts itself
# at the moment it is about. `start` is the caller's own way of starting a
# helper (bounded in time, stopped with the test); a piece that does not come
# up skips, or under CI=true fails.
NOTIFICATIONS = "org.freedesktop.Notifications"
WATCHER = "org.kde.StatusNotifierWatcher"


def _output(command):
    return subprocess.run(command, capture_output=True, text=True, timeout=15).stdout


def _comes_up(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.1)
    return predicate()


def bus_name_owned(name):
    # Asked of the bus itself: asking the service would have the bus start one
    # through activation, without the test's configuration.
    return "boolean true" in _output(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                      "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                      "string:" + name])


def host_registered():
    return "boolean true" in _output(["dbus-send", "--session", "--print-reply", "--dest=" + WATCHER,
                                      "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                                      "string:" + WATCHER, "string:IsStatusNotifierHostRegistered"])


def start_notification_daemon(start, folder):
    """dunst on the session bus, plain-text bodies, notifications kept until
    closed, with a configuration of the test's own written into `folder`."""
    config = os.path.join(folder, "dunstrc")
    with open(config, "w") as f:
        f.write("[global]\n    markup = no\n    history_length = 20\n    sticky_history = yes\n"
                "[urgency_low]\n    timeout = 0\n[urgency_normal]\n    timeout = 0\n")
    start(["dunst", "-config", config])
    if not _comes_up(lambda: bus_name_owned(NOTIFICATIONS), 15):
        component_missing("the notification daemon (dunst) did not come up on the session bus in 15 s")


def start_status_notifier_tray(start):
    """A StatusNotifier watcher, then a host (gtk-sni-tray-standalone)
    registered with it."""
    start(["status-notifier-watcher"])
    if not _comes_up(lambda: bus_name_owned(WATCHER), 15):
        component_missing("the StatusNotifier watcher did not come up on the session bus in 15 s")
    start(["gtk-sni-tray-standalone", "--top", "--end"])
    if not _comes_up(host_registered, 20):
        component_missing("the tray host (gtk-sni-tray-standalone) did not register in 20 s")


def xembed_tray(width=None, height=24):
    """The command of trayer, an XEmbed tray at the top right of the X
    display: `width` pixels wide, or as wide as its icons ask. Only the
    command: what a test waits for of it is what the test is about."""
    size = ["--widthtype", "pixel", "--width", str(width)] if width else ["--widthtype", "request"]
    return ["trayer", "--edge", "top", "--align", "right", *size, "--height", str(height)]
