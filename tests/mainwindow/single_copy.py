"""One copy per watch list, with real processes of the real program on the
private X display: a second start in the folder of a running copy brings that
copy's window forward (from minimised, and from the notification area) and
ends; a start in another folder runs beside it; a copy killed outright leaves
nothing that blocks the next start. Run by CTest:

    single_copy.py <Frostwick executable>

Needs the private desktop of tests/support/desktop-session (exits 77 without
it, or fails under CI=true), and trayer for the notification area."""

import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from desktop_required import atspi_helper, component_missing
import desktop

at = atspi_helper()
import pyatspi  # noqa: E402,F401  (present once the helper loaded)

CAPTION = "Frostwick v1.0.5 by Quennick"
# Every program started here is killed after this long whatever happens.
PROGRAM_LIFETIME = 90

program = sys.argv[1]
runtime = os.environ.get("XDG_RUNTIME_DIR", "")



def lock_of(folder):
    """The lock a copy on `folder`'s list holds in the runtime folder, which
    other tests' copies share: named for the folder's real path."""
    key = hashlib.sha256(os.path.realpath(folder).encode()).hexdigest()[:32]
    return os.path.join(runtime, "frostwick-%s.lock" % key)


def visible_windows():
    """The ids of the mapped X windows with the main window's caption."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(CAPTION)],
                           capture_output=True, text=True, timeout=10)
    return [int(line) for line in found.stdout.split()]


def window_state(window):
    hints = subprocess.run(["xprop", "-id", str(window), "WM_HINTS"], capture_output=True, text=True,
                           timeout=10).stdout
    return "iconic" if "Iconic" in hints else "normal" if "Normal" in hints else hints


class Copies:
    """The copies started, each ended at the latest when the test ends."""

    def __init__(self, work):
        self.work = work
        self.processes = []

    def start(self, folder):
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   HOME=self.work, XDG_CONFIG_HOME=os.path.join(self.work, "config"),
                   FROSTWICK_CLOSINGS_URL="http://127.0.0.1:9/closings/index.html")
        return self.bounded(subprocess.Popen([program], cwd=folder, env=env, preexec_fn=at.stop_with_parent))

    def bounded(self, process):
        watchdog = threading.Timer(PROGRAM_LIFETIME, process.kill)
        watchdog.start()
        self.processes.append((process, watchdog))
        return process

    def end_all(self):
        for process, watchdog in self.processes:
            watchdog.cancel()
            if process.poll() is None:
                process.kill()
                process.wait()


def wait_for_windows(count, what):
    try:
        return at.wait_for(lambda: (lambda found: (found,) if len(found) == count else None)(visible_windows()),
                           timeout=20, what=what)[0]
    except at.NotFound:
        print("visible main windows now:", visible_windows())
        raise


def second_start_hands_over(copies, folder, what):
    """A start in `folder` ends by itself, with code 0, within seconds."""
    started = time.monotonic()
    second = copies.start(folder)
    try:
        code = second.wait(timeout=20)
    except subprocess.TimeoutExpired:
        raise AssertionError("the second start in %s (%s) kept running" % (folder, what))
    assert code == 0, "the second start ended with code %s" % code
    print("   the second start ended after %.2f s" % (time.monotonic() - started))


def send_to_tray(first):
    main = at.wait_for_window(first, CAPTION, timeout=20)
    at.do_action(at.find(at.find(main, "menu bar"), "menu item", "Send to System Tray"), "Press")


def run(work, copies):
    list_a = os.path.join(work, "a")
    list_b = os.path.join(work, "b")
    for folder in (list_a, list_b):
        os.mkdir(folder)
        with open(os.path.join(folder, "Schools.txt"), "wb") as f:
            f.write(b"Lincoln Elementary\r\n\r\n")

    with at.step("the first copy, minimised (no notification area), is brought back by a second start"):
        first = copies.start(list_a)
        [window] = wait_for_windows(1, "the first copy's window")
        send_to_tray(at.find_application(os.path.basename(program), timeout=20))
        at.wait_for(lambda: window_state(window) == "iconic", what="the window to be minimised")
        second_start_hands_over(copies, list_a, "minimised")
        at.wait_for(lambda: window_state(window) == "normal", what="the window to come back from minimised")
        assert first.poll() is None, "the first copy ended"
        locks = [lock for lock in (lock_of(list_a), lock_of(list_b)) if os.path.exists(lock)]
        assert locks == [lock_of(list_a)], "one lock, the first copy's, not %s" % locks
        assert os.listdir(list_a) == ["Schools.txt"], "nothing beside the list: %s" % os.listdir(list_a)

    with at.step("a copy on another folder's list runs beside it"):
        other = copies.start(list_b)
        wait_for_windows(2, "both copies' windows")
        time.sleep(1)
        assert other.poll() is None, "the copy on the other list ended with code %s" % other.poll()
        other.terminate()
        other.wait(timeout=10)
        wait_for_windows(1, "the other copy's window to go")

    with at.step("hidden in the notification area, it is shown by a second start"):
        if shutil.which("trayer") is None:
            component_missing("no tray host: needs trayer (scripts/install-deps --test)")
        trayer = copies.bounded(subprocess.Popen(desktop.xembed_tray(width=120), preexec_fn=at.stop_with_parent))
        try:
            # The program asks whether there is a notification area at the
            # moment it is sent there; trayer takes a moment to claim it.
            def hidden():
                send_to_tray(at.find_application(os.path.basename(program)))
                return at.wait_for(lambda: not visible_windows(), timeout=2, what="the window to be hidden")
            at.wait_for(hidden, timeout=20, what="the window to hide in the notification area")
            second_start_hands_over(copies, list_a, "in the notification area")
            [shown] = wait_for_windows(1, "the window to come back from the notification area")
            assert window_state(shown) == "normal", window_state(shown)
        finally:
            trayer.kill()
            trayer.wait()

    with at.step("a copy killed outright does not block the next start"):
        first.send_signal(signal.SIGKILL)
        first.wait(timeout=10)
        wait_for_windows(0, "the killed copy's window to go")
        assert os.path.exists(lock_of(list_a)), "the killed copy's lock is left behind"
        again = copies.start(list_a)
        wait_for_windows(1, "the window of the copy started after the kill")
        time.sleep(1)
        assert again.poll() is None, "the start after the kill ended with code %s" % again.poll()
        second_start_hands_over(copies, list_a, "after the kill")
        assert again.poll() is None


def main():
    if not runtime or not os.path.isdir(runtime):
        component_missing("no runtime folder (XDG_RUNTIME_DIR); run inside tests/support/desktop-session")
    if shutil.which("xdotool") is None or shutil.which("xprop") is None:
        component_missing("needs xdotool and xprop (scripts/install-deps --test)")
    work = tempfile.mkdtemp(prefix="frostwick-single-")
    copies = Copies(work)
    try:
        run(work, copies)
    finally:
        copies.end_all()
        shutil.rmtree(work, ignore_errors=True)
    print("one copy per list")


main()
