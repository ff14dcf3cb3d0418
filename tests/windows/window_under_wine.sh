#!/usr/bin/env bash
# kolorix.exe under Wine on a virtual X screen: the intro it shows equals the native game's,
# the window takes clicks, and its close button ends the game with the Hall of Fame saved.
# The whole game is clicked at a person's timing by tests/sdl/play_game.py, every click's
# effect checked in the picture the game presents. A log-off (end_session.exe sends the
# window WM_QUERYENDSESSION and WM_ENDSESSION, then ends the process as Windows may) finds the
# Hall of Fame already saved.
#   tests/windows/window_under_wine.sh NATIVE_KOLORIX WINDOWS_KOLORIX CLOSE_WINDOW END_SESSION
set -euo pipefail
native=$(realpath "$1")
windows=$(realpath "$2")
close_window=$(realpath "$3")
end_session=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/xvfb-session.sh
source "$(dirname "$0")/../../scripts/xvfb-session.sh"

fail() {
  echo "FAIL: $1" >&2
  echo "--- trace:" >&2
  tail -20 "$work/trace" >&2 2>/dev/null || true
  echo "--- stderr:" >&2
  tail -20 "$work/stderr" >&2 2>/dev/null || true
  exit 1
}

start_game() {  # picture file, then the command
  local picture=$1
  shift
  launch_game env KOLORIX_TRACE_PICTURE="$picture" SDL_AUDIODRIVER=dummy "$@"
  trace_shows '^first-frame' 60 || fail "no first frame from $*"
  window=$(xdotool search --sync --name Kolorix | head -1)
  sleep 1
}

expect_saved_table() {
  [ "$(stat -c %s "$work/run/Fames.wdh" 2>/dev/null || echo 0)" -eq 2580 ] ||
    fail "$1: the Hall of Fame file was not saved (10 records of 258 bytes)"
}

expect_regular_end() {
  for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game" 2>/dev/null && fail "$1: the game did not end"
  local code=0
  wait "$game" || code=$?
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
  expect_saved_table "$1"
}

start_x 1024 768 || fail "Xvfb did not start"

start_game "$work/native.ppm" "$native" --window
cp "$work/native.ppm" "$work/native-intro.ppm"
kill "$game"
wait "$game" || true

start_game "$work/windows.ppm" wine "$windows" --window
cmp -s "$work/windows.ppm" "$work/native-intro.ppm" || fail "the intro differs from the native one"
"$close_window" "$window"
expect_regular_end "close button on the intro"
echo "ok: the intro equals the native picture; the close button ends the game, Hall of Fame saved"

start_game "$work/windows.ppm" wine "$windows" --window
wine "$end_session" Kolorix || fail "the log-off did not reach the window"
wait "$game" || true
expect_saved_table "log-off"
echo "ok: a log-off ends the game with the Hall of Fame saved"

start_game "$work/windows.ppm" wine "$windows"
trace_shows '^fullscreen' 30 || fail "never full-screen"
python3 "$here/../sdl/play_game.py" "$work/windows.ppm" "$screen_width" "$screen_height" \
  >"$work/played" || fail "a whole game at a person's timing: $(cat "$work/played")"
"$close_window" "$window"
expect_regular_end "close button after a whole game"
echo "ok: a whole game at a person's timing, $(cat "$work/played")"
