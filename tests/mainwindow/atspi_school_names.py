"""Choosing the school from the page, as a screen reader user does it: the
real Frostwick checks the demo closings page, the user clicks the school box
and types part of a name, and the offers from the page are read over the
accessibility bus as they are shown and as the user moves through them; the
one chosen goes into the box exactly as the page writes it, and Add School
adds it. Run by CTest:

    atspi_school_names.py <Frostwick executable> <source folder>

Needs the private desktop of tests/support/desktop-session and xdotool; exits
77 (skipped) without them, or fails under CI=true."""

import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from desktop_required import atspi_helper, component_missing

at = atspi_helper()
import pyatspi  # noqa: E402  (present once the helper loaded)
from gi.repository import GLib  # noqa: E402

CAPTION = "Frostwick v1.0.5 by Quennick"
DEMO_SCHOOLS = ["Hollis Brook Elementary", "Marrow Falls Regional"]
POPUP = "School names on the page"
PROGRAM_LIFETIME = 90

program, source = sys.argv[1], sys.argv[2]
page_file = os.path.join(os.path.abspath(source), "demo", "closings", "index.html")
page = "file://" + page_file



def page_names():
    """The names the demo page lists: what its name markup opens after the anchor."""
    with open(page_file, encoding="utf-8") as f:
        text = f.read()
    after = text[text.index('<a name="A">'):]
    return re.findall(r'<div class="large">([^<]*)</div>', after)


class Announcements:
    """What the accessibility bus tells a screen reader: the objects focused,
    and the list of offers each time it is shown. Qt keeps popups out of the
    application's window tree, so a reader meets the list only this way."""

    def __init__(self):
        self.events = []
        self.popup = None
        pyatspi.Registry.registerEventListener(self.heard, "focus:", "object:state-changed:focused",
                                               "object:state-changed:showing")

    def heard(self, event):
        with contextlib.suppress(Exception):
            if event.type.startswith("object:state-changed:showing"):
                if event.detail1 == 1 and at.role(event.source) == "list" and event.source.name == POPUP:
                    self.popup = event.source
            elif event.type.startswith("focus") or event.detail1 == 1:
                self.events.append((at.role(event.source), event.source.name))

    def shown_popup(self):
        self.pump()
        popup = self.popup
        return popup if popup is not None and at.has_state(popup, pyatspi.STATE_SHOWING) else None

    def pump(self):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def wait_for(self, wanted, what):
        def heard():
            self.pump()
            return wanted in self.events
        try:
            at.wait_for(heard, what=what)
        except at.NotFound:
            print("focus announcements heard:", self.events)
            raise


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=10)


def click(node):
    x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")


def list_entries(window):
    return [item.name for item in at.children(at.find(window, "list", "Watched schools"))]


def run(app, work):
    announcements = Announcements()
    names = page_names()
    assert len(names) > 20 and "Alder Brook Elementary" in names, names

    with at.step("a check reads the page"):
        main = at.wait_for_window(app, CAPTION, timeout=20)
        school = at.find(main, "text", "School to watch")
        assert at.text_of(school) == "Type a School to Monitor Here!", at.text_of(school)
        at.choose_menu(main, "File", "Check for Updates")
        log = at.find(main, "text", "Activity log")
        at.wait_for(lambda: at.text_of(log).count("New Information!") == 2, what="the check's news")

    with at.step("the click still clears the box; typing part of a name shows the page's names holding it"):
        click(school)
        at.wait_for(lambda: at.text_of(school) == "", what="the click to clear the box")
        xdotool("type", "--delay", "50", "hILL")
        popup = at.wait_for(announcements.shown_popup, what="the list of offers to be shown")
        wanted = [name for name in names if "hill" in name.lower()]
        assert wanted[:2] == ["Brackett Hill Day Care", "Juniper Hill Middle School"], wanted
        at.wait_for(lambda: [item.name for item in at.children(popup)] == wanted,
                    what="the offers to be the page's names holding 'hill': %s" % wanted)
        assert all(at.role(item) == "list item" for item in at.children(popup))

    with at.step("moving through the offers announces each"):
        xdotool("key", "Down")
        announcements.wait_for(("list item", wanted[0]), "the first offer to be announced")
        xdotool("key", "Down")
        announcements.wait_for(("list item", wanted[1]), "the second offer to be announced")
        second = at.find(popup, "list item", wanted[1])
        assert at.has_state(second, pyatspi.STATE_SELECTED), "the offer moved to is selected"

    with at.step("choosing one puts the page's line in the box, and Add School adds it"):
        xdotool("key", "Return")
        at.wait_for(lambda: at.text_of(school) == wanted[1], what="the chosen name in the box")
        at.wait_for(lambda: announcements.shown_popup() is None, what="the offers to close")
        at.press(main, "Add School")
        at.wait_for(lambda: list_entries(main) == DEMO_SCHOOLS + [wanted[1]], what="the chosen school in the list")
        with open(os.path.join(work, "Schools.txt"), "rb") as f:
            assert f.read().decode().split("\r\n") == DEMO_SCHOOLS + [wanted[1], "", ""]

    with at.step("town and status lines are never offered"):
        click(school)
        xdotool("type", "--delay", "50", "FALLS")
        popup = at.wait_for(announcements.shown_popup, what="the offers for 'FALLS'")
        # Not the towns "Larkin Falls" and "Marrow Falls".
        wanted = ["Larkin Falls High School", "Marrow Falls Regional"]
        at.wait_for(lambda: [item.name for item in at.children(popup)] == wanted, what="the offers %s" % wanted)
        xdotool("key", "Escape")
        click(school)
        xdotool("type", "--delay", "50", "Closed")
        at.wait_for(lambda: at.text_of(school) == "Closed", what="the typed status text")
        assert announcements.shown_popup() is None, "a status line was offered as a name"

    with at.step("File > Exit"):
        at.choose_menu(main, "File", "Exit", program_ends=True)


def main():
    if shutil.which("xdotool") is None:
        component_missing("needs xdotool (scripts/install-deps --test)")
    work = tempfile.mkdtemp(prefix="frostwick-names-")
    try:
        shutil.copy(os.path.join(source, "demo", "Schools.txt"), work)
        process, watchdog = at.start_program(program, work, page, PROGRAM_LIFETIME)
        try:
            app = at.find_application(os.path.basename(program), timeout=20)
            try:
                run(app, work)
            except Exception:
                at.show_windows(app)
                raise
            code = process.wait(timeout=10)
            assert code == 0, "Exit ended the program with code %s" % code
        finally:
            watchdog.cancel()
            if process.poll() is None:
                process.kill()
                process.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("the school chosen from the page's names, read and driven through the accessibility bus")


main()
