#!/usr/bin/env bash
# The Windows song into a real sound server: song_windows_player, under
# Wine, plays a WAV through Media Foundation into the null sink of the
# PulseAudio server scripts/windows starts (PULSE_SERVER). Its stream must
# show up in the server, and be gone once the song length has passed while
# the player still runs.
#
#   song_audio_windows.sh WINE_RUN PLAYER MODULE_FOLDER
set -euo pipefail
wine_run=$1 player=$2 modules=$3
length=3
missing() {
  if [[ ${CI:-} == true ]]; then echo "FAIL: CI=true, so a missing component fails: $1"; exit 1; fi
  echo "SKIP: $1"; exit 77
}
[[ -n ${PULSE_SERVER:-} ]] || missing "no sound server: PULSE_SERVER is not set (scripts/windows starts one for its test step)"
command -v pactl >/dev/null || missing "needs pactl (scripts/install-deps --windows)"
command -v sox >/dev/null || missing "needs sox to make the WAV (scripts/install-deps --windows)"
pactl info >/dev/null 2>&1 || missing "the sound server at PULSE_SERVER=$PULSE_SERVER does not answer"
[[ -d ${WINEPREFIX:-} ]] || missing "no Wine prefix: WINEPREFIX is not set (scripts/windows sets it)"

# On drive C: Wine's Media Foundation mangles file:///Z:/ addresses.
dir=$(mktemp -d "$WINEPREFIX/drive_c/song.XXXXXX")
pid=""
cleanup() {
  if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
# Twenty seconds of tone: far longer than the song length, so only the stop
# timer can end the stream in time.
sox -n -r 44100 -c 2 -b 16 "$dir/song.wav" synth 20 sine 440 vol 0.2
streams() { pactl list short sink-inputs | grep -c . || true; }
[[ $(streams) == 0 ]] || { echo "FAIL: the sound server has streams before the song"; exit 1; }

win() { echo "Z:${1//\//\\}"; }
"$wine_run" "$player" "$(win "$modules")" "C:\\$(basename "$dir")" "$length" >"$dir/out" 2>&1 &
pid=$!
started=""
for _ in $(seq 300); do
  if [[ $(streams) -ge 1 ]]; then started=$SECONDS; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z $started ]] && grep -q 'handleSourceError: 0x80004003' "$dir/out"; then
  # Wine 8's Media Foundation cuts "file://" off the address and opens
  # "/C:/...", so no local file opens by its URL there; Windows opens it.
  echo "SKIP: Wine's Media Foundation cannot open a file URL (file:///C:/... becomes /C:/...); only real Windows plays it"
  exit 77
fi
[[ -n $started ]] || { cat "$dir/out"; echo "FAIL: no stream reached the sound server"; exit 1; }
echo "a stream plays into the sink"
pactl list sink-inputs | grep -E 'Sink:|application.name|Corked' || true
stopped=""
for _ in $(seq 150); do
  if [[ $(streams) == 0 ]]; then stopped=$SECONDS; break; fi
  sleep 0.1
done
[[ -n $stopped ]] || { echo "FAIL: the stream still plays $((SECONDS - started)) s after it started"; exit 1; }
kill -0 "$pid" 2>/dev/null || { cat "$dir/out"; echo "FAIL: the player ended instead of stopping the song"; exit 1; }
took=$((stopped - started))
echo "the stream ended after about $took s (song length $length s)"
((took >= length - 1 && took <= length + 2)) || { echo "FAIL: the song did not stop at its length"; exit 1; }
wait "$pid"; status=$?; pid=""
grep -q stopped "$dir/out" || { cat "$dir/out"; echo "FAIL: the player did not see the song stop"; exit 1; }
exit "$status"
