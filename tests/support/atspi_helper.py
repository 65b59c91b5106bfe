"""Reading and driving a running Qt program through the accessibility bus.

For tests that run under tests/support/desktop-session with
QT_QPA_PLATFORM=xcb and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, by Debian's
/usr/bin/python3 (python3-pyatspi). Every wait is bounded by a deadline.

    app = find_application("Frostwick")
    about = wait_for_window(app, "About Frostwick")
    print(texts(about))
    press(about, "OK")
"""

import time

import pyatspi

DEFAULT_TIMEOUT = 10.0
POLL = 0.1


class NotFound(AssertionError):
    pass


def wait_for(predicate, timeout=DEFAULT_TIMEOUT, what="condition"):
    """Polls `predicate` until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            result = predicate()
        except Exception:  # an object vanished while we looked: look again
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise NotFound("timed out waiting for " + what)
        time.sleep(POLL)


def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return []


def walk(node):
    """The node and everything below it, depth first."""
    yield node
    for child in children(node):
        if child is not None:
            yield from walk(child)


def role(node):
    return node.getRoleName()


def find_application(name, timeout=DEFAULT_TIMEOUT):
    """The running application called `name` (Qt uses the executable's name)."""

    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        return next((app for app in children(desktop) if app is not None and app.name == name), None)

    return wait_for(look, timeout, "application " + name)


def windows(app):
    """The application's top-level windows: frames, dialogs and alerts."""
    return [w for w in children(app) if w is not None and role(w) in ("frame", "dialog", "alert", "window")]


def window_titles(app):
    return [w.name for w in windows(app)]


def find_window(app, title):
    return next((w for w in windows(app) if w.name == title), None)


def wait_for_window(app, title, timeout=DEFAULT_TIMEOUT):
    return wait_for(lambda: find_window(app, title), timeout, "window " + title)


def wait_until_gone(app, title, timeout=DEFAULT_TIMEOUT):
    wait_for(lambda: find_window(app, title) is None, timeout, "window %s to close" % title)


def find(root, role_name=None, name=None):
    """The first node below `root` with that role and/or name, or None."""
    for node in walk(root):
        if (role_name is None or role(node) == role_name) and (name is None or node.name == name):
            return node
    return None


def text_of(node):
    """What a screen reader reads: the text interface's text, else the name."""
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return node.name
    except Exception:
        return node.name


def texts(root, role_name="label"):
    """The texts of every node of that role below `root`, in tree order."""
    return [text_of(node) for node in walk(root) if role(node) == role_name]


def text_attribute(node, attribute, offset=0):
    """One text attribute at `offset`, such as "fg-color" (as "r,g,b")."""
    attributes, _start, _end = node.queryText().getAttributeRun(offset, False)
    for item in attributes:
        key, _, value = item.partition(":")
        if key == attribute:
            return value
    return None


def press(root, button_name, timeout=DEFAULT_TIMEOUT):
    """Presses the push button named `button_name` (its caption without '&')."""
    button = wait_for(lambda: find(root, "push button", button_name), timeout, "button " + button_name)
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            return
    action.doAction(0)
