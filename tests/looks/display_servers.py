"""A Wayland display server of a test's own, bounded in time and stopped by
its pid: weston's headless backend (a Wayland compositor with no screen,
drawing with pixman so that it can take screenshots). X servers, at any dpi,
come from the desktop harness (tests/support/desktop-session). Also usable as
a command that runs another inside weston:

    display_servers.py weston [--scale N] -- COMMAND...

The command gets WAYLAND_DISPLAY and QT_QPA_PLATFORM=wayland (and no
DISPLAY). A server that is missing or does not come up skips with exit 77,
or under CI=true fails."""

import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from desktop_required import component_missing  # noqa: E402

# However a test ends, its server is gone after this long.
SERVER_LIFETIME = 600
QT_WAYLAND_PLUGIN = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def _wait_until(predicate, seconds, process):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        if process.poll() is not None:
            return False
        time.sleep(0.1)
    return predicate()


class Weston:
    """A running headless weston: `environment` is what its clients need."""

    def __init__(self, runtime, socket, process, log):
        self.runtime, self.socket, self.process, self.log = runtime, socket, process, log

    @property
    def environment(self):
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket,
                   QT_QPA_PLATFORM="wayland")
        env.pop("DISPLAY", None)  # no way back to X: the client is a Wayland one or nothing
        return env

    def screenshot(self, path):
        """The whole output as a PNG at `path` (weston-screenshooter writes
        into its working folder)."""
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(["weston-screenshooter"], cwd=folder, env=self.environment, timeout=20, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shots = [name for name in os.listdir(folder) if name.endswith(".png")]
            if not shots:
                raise AssertionError("weston-screenshooter wrote no picture")
            shutil.move(os.path.join(folder, shots[0]), path)


@contextlib.contextmanager
def weston(scale=1, width=1280, height=1024):
    for program in ("weston", "weston-screenshooter"):
        if not shutil.which(program):
            component_missing("%s is not installed (scripts/install-deps --test)" % program)
    if not os.path.exists(QT_WAYLAND_PLUGIN):
        component_missing("Qt's Wayland platform plugin is not installed (qt6-wayland)")
    runtime = tempfile.mkdtemp(prefix="frostwick-weston-")
    os.chmod(runtime, 0o700)
    # A plain background and no panel, so that a picture of the output can be
    # cut down to the windows on it (ImageMagick's -trim).
    config = os.path.join(runtime, "weston.ini")
    with open(config, "w") as f:
        f.write("[core]\nidle-time=0\n[shell]\nbackground-color=0xff3c4650\npanel-position=none\n"
                "locking=false\nanimation=none\nclose-animation=none\nstartup-animation=none\n"
                "focus-animation=none\n[keyboard]\nvt-switching=false\n[input-method]\npath=\n")
    socket = "wayland-frostwick"
    log = os.path.join(runtime, "weston.log")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("DISPLAY", None)
    # --debug opens the screenshot protocol to clients.
    command = ["timeout", "-s", "KILL", str(SERVER_LIFETIME), "weston", "--backend=headless-backend.so",
               "--use-pixman", "--socket=" + socket, "--idle-time=0", "--debug", "--config=" + config,
               "--width=%d" % width, "--height=%d" % height, "--scale=%d" % scale, "--log=" + log]
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not _wait_until(lambda: os.path.exists(os.path.join(runtime, socket)), 15, process):
            with contextlib.suppress(OSError), open(log) as f:
                print(f.read()[-2000:], file=sys.stderr)
            component_missing("weston's headless backend did not open its socket in 15 s")
        yield Weston(runtime, socket, process, log)
    finally:
        stop(process)
        shutil.rmtree(runtime, ignore_errors=True)


def main(argv):
    if "--" not in argv:
        print(__doc__, file=sys.stderr)
        return 2
    split = argv.index("--")
    options, command = argv[:split], argv[split + 1:]
    kind, rest = options[0], options[1:]
    values = dict(zip(rest[0::2], rest[1::2]))
    if kind == "weston":
        with weston(scale=int(values.get("--scale", 1))) as server:
            return subprocess.call(command, env=server.environment)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main(sys.argv[1:]))
