"""The way into and back from the notification area with real window
managers, which report a window's state after the program changed it and
decide what may be done with it. Run by CTest:

    tray_window_managers.py <Frostwick executable> openbox|mutter

openbox, the window manager of LXQt and LXDE, with trayer as the tray: the
real program is sent there from its menu, then brought back by a
double-click on its icon, and later by a click on the balloon that news
shows over the icon. Each time the window must end mapped and in the normal
state (WM_STATE), not minimised with nothing left on screen. The outcome
depends on timing, so the round trip is made several times.

mutter, GNOME's window manager, with no tray at all (stock GNOME): Send to
System Tray must really minimise the window, although it has no minimise box
and mutter honours that, and the task bar's activation brings it back, with
the box's absence restored.

Needs the private desktop of tests/support/desktop-session (exits 77 without
it, or fails under CI=true), the window manager, trayer, xdotool, xprop and
xwininfo."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from desktop_required import atspi_helper, component_missing
from desktop import start_notification_daemon, xembed_tray

at = atspi_helper()

CAPTION = "Frostwick v1.0.5 by Quennick"
SCHOOL = "Hollis Brook Elementary"
# Every process started here is killed after this long whatever happens.
LIFETIME = 100
ROUND_TRIPS = 10


def output(command):
    return subprocess.run(command, capture_output=True, text=True, timeout=10).stdout


def write_page(path, status):
    """The closings page with one entry, written in one step."""
    entry = ('<div class="large">%s</div><div class="small">Hollis</div><div class="medium"><b>%s</b></div>'
             '<div class="small">5:02 AM</div>' % (SCHOOL, status))
    # With its anchor line and CR LF line ends, as the station writes it:
    # anything else is not the closings page.
    with open(path + ".new", "w", encoding="utf-8", newline="") as f:
        f.write('<html><body>\r\n<p><a name="A">A</a> &nbsp; <a href="#">TOP</a></p>\r\n%s\r\n'
                '<p>Call your school if in doubt.</p>\r\n</body></html>\r\n' % entry)
    os.replace(path + ".new", path)


class Desktop:
    """The processes started here, each killed at the latest after LIFETIME."""

    def __init__(self):
        self.processes = []

    def start(self, command, **options):
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   preexec_fn=at.stop_with_parent, **options)
        watchdog = threading.Timer(LIFETIME, process.kill)
        watchdog.start()
        self.processes.append((process, watchdog))
        return process

    def end_all(self):
        # Asked to end first: a window manager cleans up what it set on the
        # root window, which the next test's window manager would otherwise find.
        for process, watchdog in reversed(self.processes):
            watchdog.cancel()
            at.stop(process)


def windows_of(pid):
    """(id, viewable, parent is the root window) of each X window of `pid`."""
    found = []
    for line in output(["xdotool", "search", "--all", "--pid", str(pid), "--name", ""]).split():
        info = output(["xwininfo", "-id", line])
        tree = output(["xwininfo", "-id", line, "-tree"])
        found.append((line, "Map State: IsViewable" in info,
                      re.search(r"Parent window id: \S+ \(the root window\)", tree) is not None))
    return found


def without_frames(ids):
    """Mutter 48 (Debian 13) draws window frames in an X client of its own,
    each frame named as the window it frames: the windows, not their frames."""
    return [w for w in ids if "(WINDOW)" not in output(["xprop", "-id", w, "_MUTTER_FRAME_FOR"])]


def main_window():
    ids = without_frames(output(["xdotool", "search", "--all", "--name", "^%s$" % re.escape(CAPTION)]).split())
    return ids[0] if ids else None


def window_state(window):
    """WM_STATE as the window manager set it: "Normal", "Iconic", or None (withdrawn)."""
    match = re.search(r"window state: (\w+)", output(["xprop", "-id", window, "WM_STATE"]))
    return match.group(1) if match else None


def mapped(window):
    return "Map State: IsViewable" in output(["xwininfo", "-id", window])


def embedded_icon(pid):
    """The program's icon inside trayer: viewable, and not a child of the root."""
    return next((w for w, viewable, top in windows_of(pid) if viewable and not top and w != main_window()), None)


def balloon(pid):
    """Qt's balloon over the icon: a viewable window of the program's on the
    root window itself (the main window sits in Openbox's frame)."""
    return next((w for w, viewable, top in windows_of(pid) if viewable and top), None)


def click(window, times):
    """Clicks the middle of the window: a balloon's corners are see-through."""
    info = output(["xwininfo", "-id", window])
    width, height = (int(re.search(r"%s: (\d+)" % key, info).group(1)) for key in ("Width", "Height"))
    subprocess.run(["xdotool", "mousemove", "--window", window, str(width // 2), str(height // 2)], check=True,
                   timeout=10)
    subprocess.run(["xdotool", "click", "--repeat", str(times), "--delay", "80", "1"], check=True, timeout=10)


def active_window():
    """The window the window manager says is active (_NET_ACTIVE_WINDOW), or 0."""
    match = re.search(r"window id # (0x[0-9a-f]+)", output(["xprop", "-root", "_NET_ACTIVE_WINDOW"]))
    return int(match.group(1), 16) if match else 0


def describe(window, pid):
    return "WM_STATE %s, %s, %s; icon %s" % (window_state(window), "mapped" if mapped(window) else "unmapped",
                                              "active" if active_window() == int(window) else
                                              "not active (0x%x is)" % active_window(),
                                              embedded_icon(pid) or "gone")


def press_send_to_tray(app):
    main = at.wait_for_window(app, CAPTION, timeout=20)
    at.do_action(at.find(at.find(main, "menu bar"), "menu item", "Send to System Tray"), "Press")


def send_to_tray(app, window, pid):
    press_send_to_tray(app)
    at.wait_for(lambda: not mapped(window) and embedded_icon(pid), timeout=10,
                what="the window hidden behind its icon")


def assert_back(window, pid, how):
    try:
        # Back in front and active: what the user types goes to it.
        at.wait_for(lambda: mapped(window) and window_state(window) == "Normal" and active_window() == int(window),
                    timeout=10, what="the window back on screen and active after " + how)
        # A window manager's late report could still take it back: it must not.
        time.sleep(1.5)
        assert mapped(window) and window_state(window) == "Normal", describe(window, pid)
        assert active_window() == int(window), describe(window, pid)
        assert embedded_icon(pid) is None, "the icon stays after the window came back"
    except at.NotFound:
        raise AssertionError("after %s: %s" % (how, describe(window, pid)))


def start_window_manager(desktop, command):
    desktop.start(command)
    at.wait_for(lambda: "not found" not in output(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), timeout=15,
                what="%s to come up" % command[0])


def start_program(work, desktop, program):
    """The program with one watched school, reading a page in `work`: its process, page and main window."""
    os.makedirs(os.path.join(work, "config", "The Brindlecove"))
    with open(os.path.join(work, "config", "The Brindlecove", "Frostwick.conf"), "w") as f:
        f.write("[General]\nStartup=0\nCheckDelay=10\nPlaySong=0\nShowPopup=1\nSongLength=10\n"
                "SongTitle=frostwick.wma\n")
    with open(os.path.join(work, "Schools.txt"), "wb") as f:
        f.write(SCHOOL.encode() + b"\r\n")
    page = os.path.join(work, "index.html")
    write_page(page, "Open")
    # A runtime folder of its own: the single-copy lock of a program killed at
    # the end goes with it.
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=work,
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=runtime,
               FROSTWICK_CLOSINGS_URL="file://" + page)
    process = desktop.start([program], cwd=work, env=env)
    window = at.wait_for(main_window, timeout=20, what="the main window")
    at.wait_for(lambda: window_state(window) == "Normal", timeout=20, what="the window manager to take the window")
    return process, page, window


def openbox_with_trayer(work, desktop, program):
    start_window_manager(desktop, ["openbox", "--sm-disable"])
    desktop.start(xembed_tray())
    # With no icon yet its panel may be too narrow to be viewable.
    at.wait_for(lambda: output(["xdotool", "search", "--all", "--name", "^panel$"]), timeout=15,
                what="trayer to come up")
    process, page, window = start_program(work, desktop, program)
    app = at.find_application(os.path.basename(program), timeout=20)

    with at.step("Send to System Tray, then a double-click on the icon, %d times" % ROUND_TRIPS):
        for trip in range(ROUND_TRIPS):
            send_to_tray(app, window, process.pid)
            # Soon after, or once Openbox has long taken in the hiding.
            time.sleep(0.3 if trip % 2 == 0 else 1.5)
            click(embedded_icon(process.pid), 2)
            assert_back(window, process.pid, "double-click %d" % (trip + 1))

    with at.step("news while in the tray shows a balloon over the icon; a click on it brings the window back"):
        send_to_tray(app, window, process.pid)
        write_page(page, "Closed")
        tip = at.wait_for(lambda: balloon(process.pid), timeout=30, what="the balloon")
        click(tip, 1)
        assert_back(window, process.pid, "the click on the balloon")
    assert process.poll() is None, "the program ended with code %s" % process.poll()


def may_minimise(window):
    return "_NET_WM_ACTION_MINIMIZE" in output(["xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS"])


def mutter_without_tray(work, desktop, program):
    start_window_manager(desktop, ["mutter", "--x11", "--sm-disable"])
    start_notification_daemon(desktop.start, work)
    process, page, window = start_program(work, desktop, program)
    app = at.find_application(os.path.basename(program), timeout=20)
    at.wait_for_window(app, CAPTION, timeout=20)
    assert not may_minimise(window), "the window has no minimise box, and mutter knows it"
    for trip in range(3):
        with at.step("Send to System Tray minimises the window (%d)" % (trip + 1)):
            press_send_to_tray(app)
            # mutter keeps a minimised window mapped for its pictures of it.
            at.wait_for(lambda: window_state(window) == "Iconic", timeout=10, what="the window minimised")
        with at.step("the task bar's activation brings it back (%d)" % (trip + 1)):
            subprocess.run(["xdotool", "windowactivate", window], timeout=10)
            assert_back(window, process.pid, "the task bar's activation")
            at.wait_for(lambda: not may_minimise(window), timeout=10, what="the minimise box gone again")
    with at.step("news while minimised is a notification; a click on it brings the window back"):
        press_send_to_tray(app)
        at.wait_for(lambda: window_state(window) == "Iconic", timeout=10, what="the window minimised")
        # Another window has the focus meanwhile, as when the user works on.
        desktop.start(["xmessage", "-title", "other window", "-timeout", str(LIFETIME), "working on"])
        other_window = at.wait_for(lambda: without_frames(output(["xdotool", "search", "--onlyvisible", "--name",
                                                                  "^other window$"]).split()), timeout=15,
                                   what="the other window")[0]
        at.wait_for(lambda: active_window() == int(other_window), timeout=10, what="the other window active")
        write_page(page, "Closed")
        at.wait_for(lambda: output(["dunstctl", "count", "displayed"]).strip() == "1", timeout=30,
                    what="the notification")
        subprocess.run(["dunstctl", "action", "0"], check=True, timeout=10)
        assert_back(window, process.pid, "the click on the notification")
    assert process.poll() is None, "the program ended with code %s" % process.poll()


CASES = {"openbox": (openbox_with_trayer, ("openbox", "trayer")),
         "mutter": (mutter_without_tray, ("mutter", "dunst", "dunstctl", "xmessage"))}


def main():
    program, case = sys.argv[1], sys.argv[2]
    run, programs = CASES[case]
    for needed in programs + ("xdotool", "xprop", "xwininfo"):
        if shutil.which(needed) is None:
            component_missing("needs %s (scripts/install-deps --test)" % needed)
    work = tempfile.mkdtemp(prefix="frostwick-%s-" % case)
    desktop = Desktop()
    try:
        run(work, desktop, program)
    finally:
        desktop.end_all()
        shutil.rmtree(work, ignore_errors=True)
    print("into the tray and back under %s every time" % case)


main()
