"""The real program as a native Wayland client, under weston's headless
backend: its windows, dialogs and message boxes are driven through the
accessibility bus; its tray icon must be a StatusNotifier item on the session
bus and its balloon must reach the notification daemon. Run by CTest inside
tests/support/desktop-session:

    wayland_program.py <Frostwick executable> <source folder>

The tray host and the notification daemon run on the session's X display, as
any desktop's panel may; only the program is on Wayland, with no DISPLAY at
all."""

import contextlib
import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
sys.path.insert(0, here)

from desktop_required import atspi_helper, component_missing  # noqa: E402
import display_servers  # noqa: E402
from desktop import bus_name_owned, start_notification_daemon, start_status_notifier_tray  # noqa: E402

at = atspi_helper()
import pyatspi  # noqa: E402

CAPTION = "Frostwick v1.0.5 by Quennick"
PROGRAM_LIFETIME = 150
HOLLIS_CLOSED = '<div class="large">Hollis Brook Elementary</div><div class="small">Hollis Brook</div>' \
                '<div class="medium"><b>Closed</b></div>'
program, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])


@contextlib.contextmanager
def step(what):
    print("--", what, flush=True)
    yield


def stop_with_parent():
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def output(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=15, **kwargs).stdout


def connection_pid(name):
    """The process id behind a session bus name, as the bus itself tells it
    (busctl's listing leaves its pid column empty on some systems)."""
    reply = output(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                    "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + name]).split()
    return int(reply[-1]) if reply[-2:-1] == ["uint32"] else None


def registered_items():
    reply = output(["busctl", "--user", "--json=short", "get-property", "org.kde.StatusNotifierWatcher",
                    "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"])
    return json.loads(reply)["data"] if reply else []


def item_property(service, path, name):
    reply = output(["busctl", "--user", "--json=short", "get-property", service, path, "org.kde.StatusNotifierItem",
                    name])
    return json.loads(reply)["data"] if reply else None


def notifications():
    """(summary, body) of every notification the daemon showed. Its history
    holds only closed ones, so the shown ones are closed first."""
    if output(["dunstctl", "count", "displayed"]).strip() not in ("", "0"):
        output(["dunstctl", "close-all"])
    reply = output(["dunstctl", "history"])
    data = json.loads(reply)["data"] if reply else []
    return [(n["summary"]["data"], n["body"]["data"]) for group in data for n in group]


class Helpers:
    """The notification daemon, the StatusNotifier watcher and its host, each
    stopped by its pid at the end."""

    def __init__(self, folder):
        self.folder, self.processes = folder, []

    def start(self, command):
        process = subprocess.Popen(["timeout", "-s", "KILL", str(PROGRAM_LIFETIME + 30)] + command,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=stop_with_parent)
        self.processes.append(process)

    def start_all(self):
        for needed in ("dunst", "dunstctl", "status-notifier-watcher", "gtk-sni-tray-standalone", "busctl",
                       "dbus-send"):
            if not shutil.which(needed):
                component_missing("%s is not installed (scripts/install-deps --test)" % needed)
        if not os.environ.get("DISPLAY"):
            component_missing("no X display for the tray host; run inside tests/support/desktop-session")
        for name in ("org.kde.StatusNotifierWatcher", "org.freedesktop.Notifications"):
            if bus_name_owned(name):
                raise AssertionError("%s is already on the session bus: not this test's own" % name)
        start_notification_daemon(self.start, self.folder)
        start_status_notifier_tray(self.start)

    def stop(self):
        for process in reversed(self.processes):
            display_servers.stop(process)


def assert_wayland_client(pid):
    # What QGuiApplication::platformName() chose, seen from outside: the
    # Wayland platform plugin is loaded and the X one is not (nor could it
    # connect: the program has no DISPLAY).
    with open("/proc/%d/maps" % pid) as f:
        maps = f.read()
    assert "libqwayland-generic.so" in maps, "the program did not load Qt's Wayland platform plugin"
    assert "libqxcb.so" not in maps, "the program loaded Qt's X11 platform plugin"


def run(app, pid, work):
    with step("the main window, as a Wayland client"):
        main = at.wait_for_window(app, CAPTION, timeout=20)
        assert at.has_state(main, pyatspi.STATE_SHOWING)
        assert_wayland_client(pid)
        log = at.find(main, "text", "Activity log")
        at.wait_for(lambda: "Frostwick by Quennick is now running" in at.text_of(log), what="the greeting")

    with step("File > Options, an invalid check delay, the error box"):
        at.choose_menu(main, "File", "Options")
        options = at.wait_for_window(app, "Frostwick Program Options")
        assert at.has_state(options, pyatspi.STATE_SHOWING)
        delay = next(node for node in at.walk(options) if at.role(node) == "text"
                     and node.name == "How often to check for school status updates")
        at.set_text(delay, "9")
        at.press(options, "Close")
        error = at.wait_for_window(app, "Error - Invalid Input")
        assert at.has_state(error, pyatspi.STATE_SHOWING)
        assert "Error: Please type a check delay that is between 10 and 60 seconds." in at.texts(error)
        at.press(error, "OK")
        at.wait_until_gone(app, "Error - Invalid Input")
        # The shortest delay, so that the check after the window went to the
        # tray comes soon.
        at.set_text(delay, "10")
        at.press(options, "Close")
        at.wait_for(lambda: not at.has_state(options, pyatspi.STATE_SHOWING), what="the options window to close")

    with step("Help > About, Help > Using the Program"):
        at.choose_menu(main, "Help", "About")
        about = at.wait_for_window(app, "About Frostwick")
        assert at.has_state(about, pyatspi.STATE_SHOWING)
        assert "Title: Frostwick by Quennick" in at.texts(about), at.texts(about)
        at.press(about, "OK")
        at.wait_until_gone(app, "About Frostwick")
        at.choose_menu(main, "Help", "Using the Program")
        help_window = at.wait_for_window(app, "How to use the Frostwick")
        assert at.has_state(help_window, pyatspi.STATE_SHOWING)
        assert any("Please go to" in text for text in at.texts(help_window)), at.texts(help_window)

    with step("File > Check for Updates: the demo schools' news in the log"):
        at.choose_menu(main, "File", "Check for Updates")
        at.wait_for(lambda: at.text_of(log).count("New Information!") == 2, what="the news of both schools")

    with step("Send to System Tray: a StatusNotifier item on the session bus"):
        at.do_action(at.find(at.find(main, "menu bar"), "menu item", "Send to System Tray"), "Press")
        at.wait_for(lambda: not at.has_state(main, pyatspi.STATE_SHOWING), what="the main window to hide")
        # The watcher names each item by its bus connection (and path); the
        # program's item must be one of the program's own connections.
        def own_items():
            return [item for item in registered_items() if connection_pid(item.split("/")[0]) == pid]
        try:
            item = at.wait_for(own_items, what="the watcher to list an item of the program")[0]
        except at.NotFound:
            items = registered_items()
            print("the watcher's items and their processes:", [(item, connection_pid(item.split("/")[0]))
                                                                for item in items], "the program:", pid)
            raise
        service, _, path = item.partition("/")
        path = "/" + path if path else "/StatusNotifierItem"
        assert item_property(service, path, "Status") == "Active"
        # Sharp icons: the item carries the icon in large sizes as well.
        sizes = [(width, height) for width, height, _data in item_property(service, path, "IconPixmap")]
        assert max(sizes) >= (64, 64), sizes

    with step("a changed entry on the page: the balloon reaches the notification daemon"):
        page = os.path.join(work, "index.html")
        # newline="": the page's lines end in CR LF, and a page whose anchor
        # line does not is no closings page.
        with open(page, encoding="utf-8", newline="") as f:
            text = f.read()
        assert HOLLIS_CLOSED in text, "the demo page no longer has Hollis Brook Elementary closed"
        with open(page, "w", encoding="utf-8", newline="") as f:
            f.write(text.replace(HOLLIS_CLOSED, HOLLIS_CLOSED.replace("Closed", "Opening Late")))
        try:
            at.wait_for(lambda: any("Hollis Brook Elementary" in body and "Opening Late" in body
                                    for summary, body in notifications() if summary == "Update"),
                        timeout=40, what="the balloon in the daemon's history")
        except at.NotFound:
            print("notifications:", notifications())
            print("the log ends:", at.text_of(log)[-600:])
            raise


def main():
    work = tempfile.mkdtemp(prefix="frostwick-wayland-")
    helpers = Helpers(work)
    try:
        shutil.copy(os.path.join(source, "demo", "Schools.txt"), work)
        shutil.copy(os.path.join(source, "demo", "closings", "index.html"), work)
        helpers.start_all()
        with display_servers.weston() as server:
            env = dict(server.environment, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=work,
                       XDG_CONFIG_HOME=os.path.join(work, "config"),
                       FROSTWICK_CLOSINGS_URL="file://" + os.path.join(work, "index.html"))
            process = subprocess.Popen([program], cwd=work, env=env,
                                       preexec_fn=stop_with_parent)
            watchdog = threading.Timer(PROGRAM_LIFETIME, process.kill)
            watchdog.start()
            try:
                app = at.find_application(os.path.basename(program), timeout=20)
                try:
                    run(app, process.pid, work)
                except Exception:
                    with contextlib.suppress(Exception):
                        print("windows now:", [(at.role(w), w.name) for w in at.children(app)])
                    if process.poll() is not None:
                        print("the program ended with code", process.returncode)
                    raise
            finally:
                watchdog.cancel()
                display_servers.stop(process)
    finally:
        helpers.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("the program ran as a Wayland client: windows, dialogs, message box, StatusNotifier tray and balloon")


main()
