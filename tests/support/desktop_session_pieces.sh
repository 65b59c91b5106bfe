#!/usr/bin/env bash
# The desktop harness as its callers meet it: each piece asked for is there
# (an X server at the screen and dpi asked for, a session bus that answers, a
# sound server with its null sink, a runtime folder of the session's own),
# none that was not, everything it started is gone once the command ends,
# and a piece that cannot start ends it with 77, or 1 under CI=true.
set -euo pipefail
session=$(dirname "$0")/desktop-session
skip() {
  if [[ ${CI:-} == true ]]; then echo "FAIL: $1 (CI=true, so a missing component fails)"; exit 1; fi
  echo "SKIP: $1"; exit 77
}
for tool in Xvfb dbus-daemon pulseaudio pactl xrdb xdpyinfo dbus-send; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps --test)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Inside: what the pieces' clients see, and the pids the session started
# beside the command (its parent's other children).
report='echo "display=${DISPLAY:-}"; echo "bus=${DBUS_SESSION_BUS_ADDRESS:-}"; echo "sound=${PULSE_SERVER:-}"
  echo "runtime=${XDG_RUNTIME_DIR:-}"; echo "pieces=$(pgrep -P $PPID | grep -vx $$ | tr "\n" " ")"
  [[ -n ${DISPLAY:-} ]] && { xdpyinfo | grep -E "dimensions|resolution"; xrdb -query; }
  [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] && dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null && echo "bus answers"
  [[ -n ${PULSE_SERVER:-} ]] && pactl list short sinks | cut -f2
  true'

# pieces, what the output must hold, what it must not
cases=(
  "--x --screen 640x480x24 --dpi 144|dimensions: +640x480 pixels;resolution: +144x14[0-9] dots;Xft.dpi:.144;^bus=$;^sound=$|bus answers;test_sink"
  "--bus --sound|bus answers;^test_sink$;^runtime=/;^display=$|dimensions"
  "|dimensions: +1280x1024 pixels;bus answers;^test_sink$|Xft.dpi"
)
for case in "${cases[@]}"; do
  IFS='|' read -r pieces present absent <<<"$case"
  read -r -a args <<<"$pieces"
  out=$(env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u PULSE_SERVER "$session" "${args[@]}" -- bash -c "$report" 2>&1) ||
    fail "desktop-session $pieces: $out"
  IFS=';' read -r -a wanted <<<"$present"
  for pattern in "${wanted[@]}"; do
    grep -qE -- "$pattern" <<<"$out" || fail "desktop-session $pieces: no /$pattern/ in: $out"
  done
  IFS=';' read -r -a unwanted <<<"$absent"
  for pattern in "${unwanted[@]}"; do
    ! grep -qE -- "$pattern" <<<"$out" || fail "desktop-session $pieces: /$pattern/ in: $out"
  done
  pids=$(sed -n 's/^pieces=//p' <<<"$out")
  [[ -n ${pids// /} ]] || fail "desktop-session $pieces: started nothing beside the command"
  for pid in $pids; do
    ! kill -0 "$pid" 2>/dev/null || fail "desktop-session $pieces: left pid $pid running"
  done
  runtime=$(sed -n 's/^runtime=//p' <<<"$out")
  if [[ $pieces == *--bus* && -e $runtime ]]; then fail "desktop-session $pieces: left its runtime folder $runtime"; fi
done

# A piece that cannot start: everything but Xvfb on PATH.
mkdir "$work/bin"
for program in /usr/bin/*; do
  [[ $(basename "$program") == Xvfb ]] || ln -s "$program" "$work/bin/"
done
for ci in "" true; do
  status=0
  env PATH="$work/bin" CI="$ci" "$session" --x -- true >"$work/out" 2>&1 || status=$?
  expected=77
  [[ $ci == true ]] && expected=1
  ((status == expected)) || fail "with no Xvfb and CI=$ci: exit status $status, not $expected: $(cat "$work/out")"
  grep -q "Xvfb is not installed" "$work/out" || fail "with no Xvfb: no reason given: $(cat "$work/out")"
done
echo "PASS"
