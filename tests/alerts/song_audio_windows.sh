#!/usr/bin/env bash
# The Windows song into a real sound server: song_windows_player, under
# Wine, plays the song through the media module (Media Foundation) into the
# null sink of the PulseAudio server scripts/windows starts (PULSE_SERVER),
# once a WAV made here and once the shipped frostwick.wma. Each time its
# stream must show up in the server, sound must reach the sink (recorded from
# its monitor), and the stream must be gone once the song length has passed
# while the player still runs.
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
for tool in pactl parec sox; do
  command -v "$tool" >/dev/null || missing "needs $tool (scripts/install-deps --windows)"
done
pactl info >/dev/null 2>&1 || missing "the sound server at PULSE_SERVER=$PULSE_SERVER does not answer"
[[ -d ${WINEPREFIX:-} ]] || missing "no Wine prefix: WINEPREFIX is not set (scripts/windows sets it)"
[[ -f $modules/frostwick.wma ]] || { echo "FAIL: no frostwick.wma beside the program in $modules"; exit 1; }
# Wine decodes the WMA with the host's GStreamer: the ASF demuxer and the
# WMA decoder.
gst_plugins=$(pkg-config --variable=pluginsdir gstreamer-1.0 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/gstreamer-1.0)
[[ -f $gst_plugins/libgstasf.so ]] ||
  missing "Wine finds no ASF demuxer for the WMA: GStreamer's asf plugin (gstreamer1.0-plugins-ugly) is not in $gst_plugins"
[[ -f $gst_plugins/libgstlibav.so ]] ||
  missing "Wine finds no WMA decoder: GStreamer's libav plugin (gstreamer1.0-libav) is not in $gst_plugins"

dir=$(mktemp -d "$WINEPREFIX/drive_c/song.XXXXXX")
pid=""
cleanup() {
  if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
# Twenty seconds of tone: far longer than the song length, so only the stop
# timer can end the stream in time. The shipped song is a minute long.
sox -n -r 44100 -c 2 -b 16 "$dir/song.wav" synth 20 sine 440 vol 0.2
cp "$modules/frostwick.wma" "$dir/"
streams() { pactl list short sink-inputs | grep -c . || true; }
# The loudest sample the sink plays within two seconds, from 0 to 1 (the
# first few hundred milliseconds of a new stream can be silence).
loudest() {
  timeout 2 parec -d test_sink.monitor --raw --format=s16le --channels=1 --rate=8000 >"$dir/heard.raw" || true
  sox -t raw -r 8000 -e signed -b 16 -c 1 "$dir/heard.raw" -n stat 2>&1 | sed -n 's/^Maximum amplitude: *//p'
}
win() { echo "Z:${1//\//\\}"; }

play_song() {
  local song=$1 out=$dir/$1.out started="" stopped="" took level status
  echo "== $song"
  [[ $(streams) == 0 ]] || { echo "FAIL: the sound server has streams before the song"; exit 1; }
  "$wine_run" "$player" "$(win "$modules")" "C:\\$(basename "$dir")" "$song" "$length" >"$out" 2>&1 &
  pid=$!
  for _ in $(seq 300); do
    if [[ $(streams) -ge 1 ]]; then started=$SECONDS; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n $started ]] || { cat "$out"; echo "FAIL: no stream reached the sound server"; exit 1; }
  pactl list sink-inputs | grep -E 'Sink:|Sample Specification|application.name|Corked' || true
  level=$(loudest)
  echo "a stream plays into the sink, loudest sample $level"
  awk -v l="${level:-0}" 'BEGIN { exit !(l > 0.05) }' || { echo "FAIL: the stream carries no sound"; exit 1; }
  for _ in $(seq 150); do
    if [[ $(streams) == 0 ]]; then stopped=$SECONDS; break; fi
    sleep 0.1
  done
  [[ -n $stopped ]] || { echo "FAIL: the stream still plays $((SECONDS - started)) s after it started"; exit 1; }
  kill -0 "$pid" 2>/dev/null || { cat "$out"; echo "FAIL: the player ended instead of stopping the song"; exit 1; }
  took=$((stopped - started))
  echo "the stream ended after about $took s (song length $length s)"
  ((took >= length - 1 && took <= length + 2)) || { echo "FAIL: the song did not stop at its length"; exit 1; }
  status=0
  wait "$pid" || status=$?
  pid=""
  grep -q stopped "$out" || { cat "$out"; echo "FAIL: the player did not see the song stop"; exit 1; }
  ((status == 0)) || { cat "$out"; echo "FAIL: the player exited with $status"; exit 1; }
}

play_song song.wav
play_song frostwick.wma
