#!/usr/bin/env bash
# A whole game in the real window under a virtual X server, clicked the way a person
# clicks (play_game.py), with the game's reaction checked on its presented picture after
# every click; then the regular end through the close button.
#
# Usage: window_game.sh KOLORIX CLOSE_WINDOW
# Exit code 77 (skipped) when the X tools are missing.
set -euo pipefail

kolorix=$(realpath "$1")
close_window=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool matchbox-window-manager python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/stderr" ] && { echo "--- the game's errors" >&2; grep -v '^ALSA lib' "$work/stderr" >&2; }
  exit 1
}

width=1280 height=1024
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
: >"$work/no-shortcuts"
matchbox-window-manager -use_titlebar no -kbdconfig "$work/no-shortcuts" >"$work/wm.log" 2>&1 &
pids+=($!)
sleep 0.5

mkdir "$work/run"
(cd "$work/run" && KOLORIX_TRACE="$work/trace" KOLORIX_TRACE_PICTURE="$work/picture.ppm" \
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
  exec "$kolorix" </dev/null >"$work/stdout" 2>"$work/stderr") &
game=$!
pids+=("$game")
for _ in $(seq 100); do grep -q '^fullscreen' "$work/trace" 2>/dev/null && break; sleep 0.1; done
grep -q '^fullscreen' "$work/trace" || fail "the window did not go full-screen"
window=$(xdotool search --sync --name Kolorix | head -1)

python3 "$here/play_game.py" "$work/picture.ppm" "$width" "$height" || fail "the game lost clicks"

"$close_window" "$window"
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
code=0
wait "$game" || code=$?
[ "$code" -eq 0 ] || fail "exit code $code"
echo "ok: a whole game at a person's timing, then the regular end"
