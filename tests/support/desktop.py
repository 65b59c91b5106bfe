"""The pieces of tests/support/desktop-session for Python callers that need
one for a part of their run: session("x", dpi=192) holds an X server while
its body runs and hands the body the environment its clients need. A piece
that cannot start skips with exit 77, or under CI=true fails."""

import contextlib
import json
import os
import subprocess
import sys

from desktop_required import component_missing

DESKTOP_SESSION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "desktop-session")
# The command held inside the session: it hands its environment over, then
# waits for its input to close.
_HOLD = "import json, os, sys; print(json.dumps(dict(os.environ)), flush=True); sys.stdin.read()"


@contextlib.contextmanager
def session(*pieces, screen=None, dpi=None, lifetime=600):
    command = [DESKTOP_SESSION, *("--" + piece for piece in pieces), "--lifetime", str(lifetime)]
    if screen:
        command += ["--screen", screen]
    if dpi:
        command += ["--dpi", str(dpi)]
    command += ["--", sys.executable, "-c", _HOLD]
    holder = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        line = holder.stdout.readline()
        if not line:
            holder.wait(timeout=30)
            component_missing("the desktop's %s did not start (desktop-session exit status %d)"
                              % (", ".join(pieces), holder.returncode))
        yield json.loads(line)
    finally:
        holder.stdin.close()
        try:
            holder.wait(timeout=30)
        except subprocess.TimeoutExpired:
            holder.terminate()
            holder.wait(timeout=10)
