"""Takes pictures of the real windows, driven through the accessibility bus:
the main window after a check of the demo page, the options, the error box
of a wrong check delay, the about box, and the help window (from a run with
the built-in station address, so that no folder of this machine shows).
Run by scripts/screenshots inside tests/support/desktop-session:

    screenshots.py <Frostwick> <source folder> <output folder> <display> <scale> <suffix>

<display> is x11 (an X server of 96 dpi, scaled by QT_SCALE_FACTOR), x11-dpi
(an X server of 96 x <scale> dpi) or wayland (weston's headless backend at
output scale <scale>). Pictures are named <window><suffix>.png."""

import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

source_dir = os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(source_dir, "tests", "support"))
sys.path.insert(0, os.path.join(source_dir, "tests", "looks"))

from desktop_required import atspi_helper  # noqa: E402
import display_servers  # noqa: E402
import desktop  # noqa: E402

at = atspi_helper()

program = os.path.abspath(sys.argv[1])
out, display, scale, suffix = os.path.abspath(sys.argv[3]), sys.argv[4], int(sys.argv[5]), sys.argv[6]
CAPTION = "Frostwick v1.0.5 by Quennick"


class X11:
    def __init__(self, env):
        self.env = env

    def shoot(self, title, name):
        time.sleep(0.5)
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                             env=self.env, capture_output=True, text=True, timeout=10).stdout.split()
        subprocess.run(["import", "-window", ids[0], os.path.join(out, name + suffix + ".png")], env=self.env,
                       check=True, timeout=20)


class Wayland:
    def __init__(self, server):
        self.server, self.env = server, server.environment

    def shoot(self, _title, name):
        # The whole output, cut down to the windows on it.
        time.sleep(0.5)
        path = os.path.join(out, name + suffix + ".png")
        self.server.screenshot(path)
        subprocess.run(["convert", path, "-trim", "+repage", path], check=True, timeout=20)


@contextlib.contextmanager
def screen():
    # A screen as large in its own points at every scale, so that a 2x main
    # window fits on it as a 1x one does.
    width, height = 1280 * scale, 1024 * scale
    if display == "x11":
        with desktop.session("x", screen="%dx%dx24" % (width, height), dpi=96) as env:
            yield X11(dict(env, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(scale)))
    elif display == "x11-dpi":
        with desktop.session("x", screen="%dx%dx24" % (width, height), dpi=96 * scale) as env:
            yield X11(dict(env, QT_QPA_PLATFORM="xcb"))
    else:
        with display_servers.weston(scale=scale, width=width, height=height) as server:
            yield Wayland(server)


@contextlib.contextmanager
def program_run(env, page):
    work = tempfile.mkdtemp(prefix="frostwick-shots-")
    shutil.copy(os.path.join(source_dir, "demo", "Schools.txt"), work)
    env = dict(env, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("FROSTWICK_CLOSINGS_URL", None)
    if page:
        env["FROSTWICK_CLOSINGS_URL"] = page
    process = subprocess.Popen(["timeout", "120", program], cwd=work, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        app = at.find_application(os.path.basename(program), timeout=20)
        yield app, at.wait_for_window(app, CAPTION, timeout=20)
    finally:
        process.terminate()
        process.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


def main():
    os.makedirs(out, exist_ok=True)
    page = "file://" + os.path.join(source_dir, "demo", "closings", "index.html")
    with screen() as shots:
        with program_run(shots.env, page) as (app, main_window):
            log = at.find(main_window, "text", "Activity log")
            at.choose_menu(main_window, "File", "Check for Updates")
            at.wait_for(lambda: at.text_of(log).count("New Information!") == 2, what="the demo news")
            shots.shoot(CAPTION, "main-window")
            at.choose_menu(main_window, "File", "Options")
            options = at.wait_for_window(app, "Frostwick Program Options")
            shots.shoot(options.name, "options")
            delay = next(node for node in at.walk(options) if at.role(node) == "text"
                         and node.name == "How often to check for school status updates")
            at.set_text(delay, "9")
            at.press(options, "Close")
            error = at.wait_for_window(app, "Error - Invalid Input")
            shots.shoot(error.name, "message-box")
            at.press(error, "OK")
            at.wait_until_gone(app, error.name)
            at.set_text(delay, "60")
            at.press(options, "Close")
            at.wait_for(lambda: not at.has_state(options, at.pyatspi.STATE_SHOWING), what="the options to close")
            at.choose_menu(main_window, "Help", "About")
            about = at.wait_for_window(app, "About Frostwick")
            shots.shoot(about.name, "about")
        with program_run(shots.env, None) as (app, main_window):
            at.choose_menu(main_window, "Help", "Using the Program")
            help_window = at.wait_for_window(app, "How to use the Frostwick")
            shots.shoot(help_window.name, "help")
    print("pictures written to", out)


main()
