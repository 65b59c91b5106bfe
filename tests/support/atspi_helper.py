"""Reading and driving a running Qt program through the accessibility bus.

For tests that run under tests/support/desktop-session with
QT_QPA_PLATFORM=xcb and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, by Debian's
/usr/bin/python3 (python3-pyatspi). Every wait is bounded by a deadline.

    app = find_application("Frostwick")
    about = wait_for_window(app, "About Frostwick")
    print(texts(about))
    press(about, "OK")
"""

import contextlib
import ctypes
import os
import re
import signal
import subprocess
import threading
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
    """The node's role by pyatspi's own names ("push button"), which stay the
    same whatever at-spi2-core names it (2.56 calls a push button "button")."""
    return pyatspi.ROLE_NAMES.get(node.getRole(), node.getRoleName())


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


def do_action(node, *names):
    """Runs the first of the node's actions called one of `names`."""
    action = node.queryAction()
    available = [action.getName(i) for i in range(action.nActions)]
    for i, name in enumerate(available):
        if name in names:
            action.doAction(i)
            return
    raise NotFound("%s %r has none of the actions %s, only %s" % (role(node), node.name, names, available))


def has_state(node, state):
    """Whether the node is in `state`, one of pyatspi's STATE_* values."""
    return node.getState().contains(state)


def runs(node):
    """The node's text as (text, attributes) runs, attributes a dict such as
    {"fg-color": "0,255,0"}."""
    text = node.queryText()
    result = []
    offset = 0
    while offset < text.characterCount:
        attributes, start, end = text.getAttributeRun(offset, False)
        end = max(end, offset + 1)
        values = dict(item.partition(":")[::2] for item in attributes)
        result.append((text.getText(offset, end), values))
        offset = end
    return result


def coloured_pieces(node):
    """The node's text as (text, fg-color) pairs, in order."""
    return [(piece, values.get("fg-color")) for piece, values in runs(node)]


def set_text(node, text):
    """Replaces a field's text through the editable text interface, as a
    dictation or braille-input tool does."""
    if not node.queryEditableText().setTextContents(text):
        raise AssertionError("the field %r refused the text %r" % (node.name, text))


def choose_menu(window, menu_name, item_name, timeout=DEFAULT_TIMEOUT, program_ends=False):
    """Opens the menu `menu_name` of the window's menu bar and presses its
    item `item_name`, both through their actions, then closes the menu.
    Qt triggers a menu item's press action without closing its menu, as a
    click or Enter would; the menu's own show action closes it again. With
    `program_ends` the item ends the program, and its menu with it."""
    bar = wait_for(lambda: find(window, "menu bar"), timeout, "the menu bar")
    menu = wait_for(lambda: next((m for m in children(bar) if m.name == menu_name), None), timeout,
                    "menu " + menu_name)
    do_action(menu, "ShowMenu", "Press")
    popup = wait_for(lambda: next((p for p in children(menu) if role(p) == "popup menu"
                                   and has_state(p, pyatspi.STATE_SHOWING)), None),
                     timeout, "menu %s to open" % menu_name)
    item = wait_for(lambda: find(popup, "menu item", item_name), timeout, "menu item " + item_name)
    if not has_state(item, pyatspi.STATE_SHOWING):
        raise AssertionError("menu item %s is not shown in its open menu" % item_name)
    do_action(item, "Press", "Click", "click")
    if program_ends:
        return
    if has_state(popup, pyatspi.STATE_SHOWING):
        do_action(menu, "ShowMenu", "Press")
    wait_for(lambda: not has_state(popup, pyatspi.STATE_SHOWING), timeout, "menu %s to close" % menu_name)


def x_windows(title, timeout=DEFAULT_TIMEOUT):
    """The ids of the mapped X windows titled exactly `title`."""
    import subprocess

    def look():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                               capture_output=True, text=True, timeout=timeout)
        return [int(line) for line in found.stdout.split()]

    return wait_for(look, timeout, "the X window " + title)


def request_close(title, timeout=DEFAULT_TIMEOUT):
    """Asks the X window titled `title` to close, as a window manager does
    for its close box or Alt+F4: a WM_DELETE_WINDOW message. The program may
    still refuse."""
    import ctypes
    import ctypes.util

    ids = x_windows(title, timeout)

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(Event)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        raise AssertionError("cannot open the X display")
    try:
        protocols = xlib.XInternAtom(display, b"WM_PROTOCOLS", False)
        delete = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", False)
        for window_id in ids:
            event = Event()
            event.message.type = 33  # ClientMessage
            event.message.send_event = 1
            event.message.window = window_id
            event.message.message_type = protocols
            event.message.format = 32
            event.message.data[0] = delete
            event.message.data[1] = 0  # CurrentTime
            xlib.XSendEvent(display, window_id, False, 0, ctypes.byref(event))
        xlib.XFlush(display)
    finally:
        xlib.XCloseDisplay(display)


@contextlib.contextmanager
def step(what):
    """Names the part of a test that follows, so a failure shows where it happened."""
    print("--", what, flush=True)
    yield


def stop(process, timeout=5):
    """Asks a started process to end, and kills it if it has not within `timeout` seconds."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def stop_with_parent():
    # Should the test itself be killed, the program goes with it.
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def start_program(program, work, page, lifetime):
    """Starts the program in `work` on the xcb platform with accessibility on, reading `page`.

    Returns the process and a started watchdog that kills it after `lifetime` seconds."""
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"), FROSTWICK_CLOSINGS_URL=page)
    process = subprocess.Popen([program], cwd=work, env=env, preexec_fn=stop_with_parent)
    watchdog = threading.Timer(lifetime, process.kill)
    watchdog.start()
    return process, watchdog


def show_windows(app):
    """What a screen reader would see at the moment of failure."""
    with contextlib.suppress(Exception):
        print("windows now:", [(role(w), w.name) for w in children(app)])
