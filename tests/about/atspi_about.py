"""Reads and drives the about box and the help window through the
accessibility bus, as a screen reader user meets them. Run by CTest:
atspi_about.py <about_window_host>. Exit 77 (skipped) without a display or
pyatspi."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from desktop_required import atspi_helper

at = atspi_helper()

ADDRESS = "http://127.0.0.1:8099/closings/index.html"

host = sys.argv[1]
env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
           FROSTWICK_CLOSINGS_URL=ADDRESS)
process = subprocess.Popen([host], env=env)
try:
    app = at.find_application(os.path.basename(host), timeout=20)

    about = at.wait_for_window(app, "About Frostwick")
    labels = at.texts(about)
    assert "Title: Frostwick by Quennick" in labels, labels
    assert "Version: 1.0.5" in labels, labels
    assert any(text.startswith("Description: This program dynamically monitors") for text in labels), labels
    assert at.find(about, "push button", "OK") is not None
    assert at.find(about, "push button", "System Info...") is not None

    # No tool is recorded: the button says so in a message box.
    at.press(about, "System Info...")
    message = at.wait_for(lambda: next((w for w in at.windows(app) if w.name == "Frostwick"), None),
                          what="the message box")
    assert "System Information Is Unavailable At This Time" in at.texts(message), at.texts(message)
    at.press(message, "OK")
    at.wait_until_gone(app, "Frostwick")

    at.press(about, "OK")
    at.wait_until_gone(app, "About Frostwick")

    help_window = at.wait_for_window(app, "How to use the Frostwick")
    text = "\n".join(at.texts(help_window))
    assert "1. Please go to %s and find your school" % ADDRESS in text, text
    assert "music will only play for 60 seconds" in text, text
    print("about box and help window read and driven through the accessibility bus")
finally:
    at.stop(process, timeout=10)
