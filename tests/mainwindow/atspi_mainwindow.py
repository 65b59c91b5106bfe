"""Uses the whole program the way a screen reader user does: the real
Frostwick, read and driven only through the accessibility bus, against the
demo closings page. Run by CTest:

    atspi_mainwindow.py <Frostwick executable> <source folder>

Needs the private desktop of tests/support/desktop-session; exits 77
(skipped) without a display, a session bus or pyatspi."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from desktop_required import atspi_helper

at = atspi_helper()
import pyatspi  # noqa: E402  (present once the helper loaded)

CAPTION = "Frostwick v1.0.5 by Quennick"
DEMO_SCHOOLS = ["Hollis Brook Elementary", "Marrow Falls Regional"]
# Colours as the log shows them, red,green,blue.
WHITE, GREEN, YELLOW, RED = "255,255,255", "0,255,0", "255,255,0", "255,0,0"
# The program is stopped after this long whatever happens.
PROGRAM_LIFETIME = 100

program, source = sys.argv[1], sys.argv[2]
page = "file://" + os.path.join(os.path.abspath(source), "demo", "closings", "index.html")



def wait_for_log(log, wanted, what):
    """Waits until the log holds every (text, colour) piece of `wanted`."""
    def present():
        pieces = at.coloured_pieces(log)
        return pieces if all(piece in pieces for piece in wanted) else None
    try:
        return at.wait_for(present, what=what)
    except at.NotFound:
        print("log now:", at.coloured_pieces(log))
        raise


def follows(pieces, first, second):
    return any(pieces[i] == first and pieces[i + 1] == second for i in range(len(pieces) - 1))


def list_entries(window):
    return [item.name for item in at.children(at.find(window, "list", "Watched schools"))]


def wait_for_entries(window, entries, what):
    try:
        at.wait_for(lambda: list_entries(window) == entries, what=what)
    except at.NotFound:
        print("list now:", list_entries(window))
        raise


def file_lines(path):
    with open(path, "rb") as f:
        return f.read().decode().split("\r\n")


def wait_for_file(path, entries):
    # The list file: one entry a line, then one empty line.
    at.wait_for(lambda: file_lines(path) == entries + ["", ""], what="Schools.txt to hold %s" % entries)


def stored_settings(work):
    path = os.path.join(work, "config", "The Brindlecove", "Frostwick.conf")
    with open(path, encoding="utf-8") as f:
        return f.read().split("\n")


def x_property(window, name):
    return subprocess.run(["xprop", "-id", str(window), name], capture_output=True, text=True, timeout=10).stdout


def fixed_size(window):
    """Whether the window tells the window manager it has one size only
    (WM_NORMAL_HINTS: its minimum size is its maximum), which is what keeps it
    from being resized or maximised."""
    hints = x_property(window, "WM_NORMAL_HINTS")
    least = re.search(r"program specified minimum size: (\d+ by \d+)", hints)
    most = re.search(r"program specified maximum size: (\d+ by \d+)", hints)
    return bool(least and most and least.group(1) == most.group(1))


def run(app, work):
    schools_file = os.path.join(work, "Schools.txt")

    with at.step("the main window and its greeting"):
        main = at.wait_for_window(app, CAPTION, timeout=20)
        log = at.find(main, "text", "Activity log")
        assert log is not None, "the activity log has no accessible name"
        assert at.has_state(log, pyatspi.STATE_READ_ONLY)
        pieces = wait_for_log(log, [("Frostwick by Quennick is now running", GREEN)], "the greeting")
        stamp = pieces[pieces.index(("Frostwick by Quennick is now running", GREEN)) - 1]
        assert stamp[1] == WHITE and stamp[0].startswith("[") and stamp[0].endswith("] "), stamp

    with at.step("the watch list read from Schools.txt"):
        wait_for_entries(main, DEMO_SCHOOLS, "the demo schools in the list")
        school = at.find(main, "text", "School to watch")
        assert school is not None and at.has_state(school, pyatspi.STATE_EDITABLE)
        assert at.text_of(school) == "Type a School to Monitor Here!", at.text_of(school)

    with at.step("File > Check for Updates"):
        at.choose_menu(main, "File", "Check for Updates")
        details = []
        for name, location, status, time in [("Hollis Brook Elementary", "Hollis Brook", "Closed", "5:47 AM"),
                                             ("Marrow Falls Regional", "Marrow Falls", "Delayed 2 Hours", "6:01 AM")]:
            details += [("School Name: ", GREEN), (name, YELLOW), ("School Location: ", GREEN), (location, YELLOW),
                        ("School Status: ", GREEN), (status, YELLOW), ("Update Time: ", GREEN), (time, YELLOW)]
        pieces = wait_for_log(log, [("Checking the status of your Schools.", GREEN), ("New Information!", GREEN)]
                              + details, "the news of both schools")
        for label, value in zip(details[0::2], details[1::2]):
            assert follows(pieces, label, value), (label, value, pieces)
        assert pieces.count(("New Information!", GREEN)) == 2, pieces

    with at.step("Add School, then the same school again"):
        at.set_text(school, "Alder Brook Elementary")
        at.press(main, "Add School")
        wait_for_entries(main, DEMO_SCHOOLS + ["Alder Brook Elementary"], "the added school in the list")
        wait_for_file(schools_file, DEMO_SCHOOLS + ["Alder Brook Elementary"])
        at.wait_for(lambda: at.text_of(school) == "", what="the text box to empty")

        at.set_text(school, "Hollis Brook Elementary")
        at.press(main, "Add School")
        wait_for_log(log, [("School Already Added!", RED)], "the refusal of the duplicate")
        assert list_entries(main) == DEMO_SCHOOLS + ["Alder Brook Elementary"], list_entries(main)
        assert at.text_of(school) == "Hollis Brook Elementary", "the refused name stays in the box"

    with at.step("select an entry, read its details, Remove School"):
        row = at.find(at.find(main, "list", "Watched schools"), "list item", "Alder Brook Elementary")
        at.do_action(row, "Toggle", "Press")
        at.wait_for(lambda: at.has_state(row, pyatspi.STATE_SELECTED), what="the entry to be selected")
        wait_for_log(log, [("No information available at this time for Alder Brook Elementary.", RED)],
                     "the details of the selected entry")
        at.press(main, "Remove School")
        wait_for_entries(main, DEMO_SCHOOLS, "the selected school to leave the list")
        wait_for_file(schools_file, DEMO_SCHOOLS)

    with at.step("Run on Startup"):
        box = at.find(main, "check box", "Run on Startup")
        assert box is not None and not at.has_state(box, pyatspi.STATE_CHECKED)
        at.do_action(box, "Toggle", "Press")
        at.wait_for(lambda: at.has_state(box, pyatspi.STATE_CHECKED), what="Run on Startup to be checked")
        entry = os.path.join(work, "config", "autostart", "Frostwick.desktop")
        at.wait_for(lambda: os.path.exists(entry), what="the autostart entry")

    with at.step("File > Options, an invalid check delay, the error box"):
        at.choose_menu(main, "File", "Options")
        options = at.wait_for_window(app, "Frostwick Program Options")
        labels = at.texts(options)
        for label in ["The name of the song inside the frostwick folder, including the .mp3 or .wav or .wma",
                      "How many seconds to play the song for, you must enter a value. (In seconds)",
                      "How often to check for school status updates", "Seconds"]:
            assert label in labels, (label, labels)
        fields = {node.name: node for node in at.walk(options) if at.role(node) == "text"}
        song_title = fields.get("The name of the song inside the frostwick folder, including the .mp3 or .wav or .wma")
        song_length = fields.get("How many seconds to play the song for, you must enter a value. (In seconds)")
        delay = fields.get("How often to check for school status updates")
        assert None not in (song_title, song_length, delay), "fields without their labels' names: %s" % list(fields)
        assert (at.text_of(song_title), at.text_of(song_length), at.text_of(delay)) == ("frostwick.wma", "60", "60")
        for caption in ["Show a popup when the status of a school has been changed",
                        "Play a song when the status of a school has been changed"]:
            option = at.find(options, "check box", caption)
            assert option is not None and at.has_state(option, pyatspi.STATE_CHECKED), caption
        for frame in ["Alert Options", "Program Options", "Song Options"]:
            assert at.find(options, name=frame) is not None, frame
        # One size, as the main window has.
        for caption in [CAPTION, "Frostwick Program Options"]:
            windows = at.x_windows(caption)
            assert windows and all(fixed_size(w) for w in windows), \
                (caption, [x_property(w, "WM_NORMAL_HINTS") for w in windows])

        # A box stores its value the moment it changes.
        song = at.find(options, "check box", "Play a song when the status of a school has been changed")
        at.do_action(song, "Toggle", "Press")
        at.wait_for(lambda: not at.has_state(song, pyatspi.STATE_CHECKED), what="Play a song to be cleared")
        at.wait_for(lambda: "PlaySong=0" in stored_settings(work), what="PlaySong to be stored as 0")

        at.set_text(delay, "9")
        at.press(options, "Close")
        error = at.wait_for_window(app, "Error - Invalid Input")
        assert "Error: Please type a check delay that is between 10 and 60 seconds." in at.texts(error), \
            at.texts(error)
        at.press(error, "OK")
        at.wait_until_gone(app, "Error - Invalid Input")
        assert at.text_of(delay) == "9", "the typed text stays after the error"

        at.set_text(delay, "45")
        at.press(options, "Close")
        at.wait_for(lambda: at.find_window(app, options.name) is None
                    or not at.has_state(options, pyatspi.STATE_SHOWING),
                    what="the options window to close after valid input")
        at.wait_for(lambda: "CheckDelay=45" in stored_settings(work), what="CheckDelay to be stored as 45")

    with at.step("Help > About and Help > Using the Program"):
        at.choose_menu(main, "Help", "About")
        about = at.wait_for_window(app, "About Frostwick")
        assert "Title: Frostwick by Quennick" in at.texts(about), at.texts(about)
        at.press(about, "OK")
        at.wait_until_gone(app, "About Frostwick")
        at.choose_menu(main, "Help", "Using the Program")
        help_window = at.wait_for_window(app, "How to use the Frostwick")
        text = "\n".join(at.texts(help_window))
        assert "1. Please go to %s and find your school" % page in text, text

    with at.step("Send to System Tray"):
        tray = at.find(at.find(main, "menu bar"), "menu item", "Send to System Tray")
        at.do_action(tray, "Press")
        # With no tray host the window is minimised (it asks the X server to
        # be iconic), never hidden: it stays mapped, among the program's
        # windows, with all its controls.
        at.wait_for(lambda: all("Iconic" in x_property(window, "WM_HINTS") for window in at.x_windows(CAPTION)),
                    what="the main window to ask to be minimised")
        assert at.find_window(app, CAPTION) is not None, "the main window left the accessibility tree"
        assert at.has_state(main, pyatspi.STATE_VISIBLE), "with no tray host the window must stay on the desktop"
        assert at.find(main, "push button", "Add School") is not None

    with at.step("the close question, answered No"):
        at.request_close(CAPTION)
        question = at.wait_for_window(app, "Terminate")
        assert ("Are you sure you wish to terminate this program, rather than let it run in the backround?"
                in at.texts(question)), at.texts(question)
        assert at.find(question, "push button", "Yes") is not None
        at.press(question, "No")
        at.wait_until_gone(app, "Terminate")
        assert at.find_window(app, CAPTION) is not None, "No keeps the program and its window"

    with at.step("File > Exit"):
        # Exit writes the list itself, whatever became of the file meanwhile.
        os.remove(schools_file)
        at.choose_menu(main, "File", "Exit", program_ends=True)


def main():
    work = tempfile.mkdtemp(prefix="frostwick-atspi-")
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
            with at.step("the program ends with code 0 and keeps its list"):
                code = process.wait(timeout=10)
                assert code == 0, "Exit ended the program with code %s" % code
                wait_for_file(os.path.join(work, "Schools.txt"), DEMO_SCHOOLS)
        finally:
            watchdog.cancel()
            at.stop(process, timeout=10)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("the whole program read and driven through the accessibility bus")


main()
