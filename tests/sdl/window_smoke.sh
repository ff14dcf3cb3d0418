#!/usr/bin/env bash
# The real game under a virtual X server: the picture on screen against the program's own
# picture (scale, letterbox offset and black bars), clicks against the logical coordinates
# the game saw, keys against the bytes it received, full-screen toggling, a whole game
# clicked at a person's timing with every click's effect checked on the screen
# (play_game.py), and the regular end through the close button and the quit signals.
# Without a display it must print the hardware message and end with exit code 1.
#
# Usage: window_smoke.sh KOLORIX CLOSE_WINDOW
# Exit code 77 (skipped) when the X tools are missing.
set -euo pipefail

kolorix=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
close_window=$(realpath "$2")
for tool in Xvfb xdotool xprop import convert compare matchbox-window-manager python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

# The scratch directory, the virtual X server and the game's start.
# shellcheck source=../../scripts/xvfb-session.sh
source "$here/../../scripts/xvfb-session.sh"

# Waits up to 10 s for a line matching $1 in the trace.
wait_for_trace() {
  trace_shows "$1" || fail "the trace never showed '$1'"
}

start_game() {  # options for the game
  rm -f "$work/picture.ppm"
  launch_game env KOLORIX_TRACE_PICTURE="$work/picture.ppm" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$work/sound.raw" "$kolorix" "$@"
  wait_for_trace '^first-frame'
  window=$(xdotool search --sync --name Kolorix | head -1)
}

# Waits for the game to end; checks the exit code and that the Hall of Fame was saved (in
# directory $2, by default the one the game started in).
expect_regular_end() {
  local saved_in=${2:-$work/run}
  for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game" 2>/dev/null && fail "$1: the game did not end"
  local code=0
  wait "$game" || code=$?
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
  [ "$(stat -c %s "$saved_in/Fames.wdh" 2>/dev/null || echo 0)" -eq 2580 ] ||
    fail "$1: the Hall of Fame file was not saved (10 records of 258 bytes)"
}

# The picture rectangle for an output of $1 x $2, computed here independently of the game.
picture_rect() {
  local w=$1 h=$2 f
  f=$((w / 640 < h / 480 ? w / 640 : h / 480))
  echo "$f $(((w - 640 * f) / 2)) $(((h - 480 * f) / 2)) $((640 * f)) $((480 * f))"
}

region_maximum() {  # x y w h of the screenshot: 0 when all black
  convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage -format '%[fx:maxima]' info:
}

# The screen shows the game's picture scaled by the whole factor at the window's picture
# rectangle, and black everywhere else in the window. Retries while a present may be due.
expect_screen() {
  local geometry wx wy ww wh factor rx ry rw rh
  geometry=$(xdotool getwindowgeometry --shell "$window")
  wx=$(sed -n 's/^X=//p' <<<"$geometry"); wy=$(sed -n 's/^Y=//p' <<<"$geometry")
  ww=$(sed -n 's/^WIDTH=//p' <<<"$geometry"); wh=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  read -r factor rx ry rw rh < <(picture_rect "$ww" "$wh")
  [ "$factor" -ge 1 ] || fail "$1: window ${ww}x${wh} too small"
  for attempt in 1 2 3 4 5; do
    sleep 0.3
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop "${rw}x${rh}+$((wx + rx))+$((wy + ry))" +repage "$work/shown.ppm"
    convert "$work/picture.ppm" -sample "$((factor * 100))%" "$work/expected.ppm"
    if compare -metric AE "$work/shown.ppm" "$work/expected.ppm" null: 2>"$work/ae"; then
      break
    fi
    [ "$attempt" -lt 5 ] || fail "$1: $(cat "$work/ae") pixels differ from the picture at ${factor}x"
  done
  # The bars around the picture are black.
  [ "$ry" -eq 0 ] || [ "$(region_maximum "$wx" "$wy" "$ww" "$ry")" = 0 ] || fail "$1: top bar"
  [ "$ry" -eq 0 ] ||
    [ "$(region_maximum "$wx" "$((wy + ry + rh))" "$ww" "$((wh - ry - rh))")" = 0 ] ||
    fail "$1: bottom bar"
  [ "$rx" -eq 0 ] || [ "$(region_maximum "$wx" "$wy" "$rx" "$wh")" = 0 ] || fail "$1: left bar"
  # The picture is the game's colours, not black: the intro and the instructions are
  # light grey (170, 170, 170) at picture point (20, 250).
  local grey
  grey=$(convert "$work/shot.png" -format "%[pixel:p{$((wx + rx + 20 * factor)),$((wy + ry + 250 * factor))}]" info:)
  case "$grey" in *170,170,170*|*AAAAAA*) ;; *) fail "$1: picture point (20, 250) is $grey" ;; esac
  echo "ok: $1 (window ${ww}x${wh} at $wx,$wy, picture ${factor}x at $rx,$ry)"
}

# Clicks screen point ($2, $3) with button $1 and expects the game to see ($4, $5).
expect_click() {
  local before
  before=$(grep -c '^press' "$work/trace" || true)
  xdotool mousemove "$2" "$3" mousedown "$1"
  sleep 0.1
  xdotool mouseup "$1"
  for _ in $(seq 50); do
    [ "$(grep -c '^press' "$work/trace" || true)" -gt "$before" ] && break
    sleep 0.1
  done
  local bit=$((1 << ($1 == 1 ? 0 : $1 == 3 ? 1 : 2)))
  local seen
  seen=$(grep '^press' "$work/trace" | sed -n "$((before + 1))p")
  [ "$seen" = "press $bit $4 $5" ] || fail "click at $2,$3: expected 'press $bit $4 $5', saw '$seen'"
}

# ---- Full-screen start, intro, clicks, keys, toggling, the close button.
start_x 1280 1024 || fail "Xvfb did not start"
start_game
read -r factor rx ry rw rh < <(picture_rect $screen_width $screen_height)
wait_for_trace "^output $screen_width $screen_height $rx $ry $rw $rh\$"
expect_screen "intro, full-screen"

expect_click 1 5 5 2 0  # in the top bar: clamped to the top edge; ends the intro
sleep 0.5
expect_screen "instructions, full-screen"
expect_click 3 1279 1023 639 479  # bottom-right corner of the bottom bar
expect_click 2 $((rx + 2 * 320 + 1)) $((ry + 2 * 100 + 1)) 320 100
expect_click 3 $((rx + 2 * 600)) $((ry + 2 * 300 - 1)) 600 299

# Keys stay in the buffer on the instructions screen; the trace shows what arrived.
xdotool type --delay 150 'aäöüß€z'
xdotool key --delay 100 F1 Home Delete Return BackSpace Escape Tab
for _ in $(seq 50); do [ "$(grep -c '^keys' "$work/trace" || true)" -ge 13 ] && break; sleep 0.1; done
expected_keys=$'keys 97\nkeys 132\nkeys 148\nkeys 129\nkeys 225\nkeys 122\nkeys 0 59\nkeys 0 71\nkeys 0 83\nkeys 13\nkeys 8\nkeys 27\nkeys 9'
seen_keys=$(grep '^keys' "$work/trace" || true)
[ "$seen_keys" = "$expected_keys" ] || fail "keys: expected
$expected_keys
saw
$seen_keys"
echo "ok: keys"

xdotool key alt+Return
wait_for_trace '^window$'
sleep 0.5
expect_screen "after Alt+Enter"
xdotool key --delay 200 F11
wait_for_trace '^fullscreen$'
sleep 0.5
expect_screen "after F11"
[ "$(grep -c '^keys' "$work/trace")" -eq 13 ] || fail "Alt+Enter or F11 reached the game"

# "Weiter" (75 x 25 at (2, 2)) clicks with a 10 ms tone of 2000 Hz and leaves the screen.
expect_click 1 $((rx + 2 * 40)) $((ry + 2 * 14)) 40 14
sleep 0.5

"$close_window" "$window"
expect_regular_end "close button"
echo "ok: close button, exit 0, Hall of Fame saved"

# The sound as the audio device received it (SDL's disk driver records it, 48 kHz mono).
# A delay ends at or a little after its time on a busy machine; a picture presented inside
# the tone would make it about 20 ms.
python3 "$here/tone_bursts.py" "$work/sound.raw" 48000 >"$work/tones"
awk '$3 > 1950 && $3 < 2050 && $2 >= 10 && $2 <= 13 { found = 1 } END { exit !found }' \
  "$work/tones" || fail "no 10 ms tone of 2000 Hz for the click on Weiter; heard: $(cat "$work/tones")"
echo "ok: the click tone lasts 10 ms at 2000 Hz ($(tr '\n' ';' <"$work/tones"))"

# ---- A whole game at a person's timing: every click must take effect the first time.
start_game
wait_for_trace '^fullscreen$'
python3 "$here/play_game.py" "$work/picture.ppm" "$screen_width" "$screen_height" >"$work/played" ||
  fail "a whole game at a person's timing: $(cat "$work/played")"
"$close_window" "$window"
expect_regular_end "close button after a whole game"
echo "ok: a whole game at a person's timing, $(cat "$work/played")"

# ---- The terminal closed during the name entry: the shell and the kernel each send SIGHUP,
# a few milliseconds apart. The regular end keeps the name typed so far.
start_game
wait_for_trace '^fullscreen$'
python3 "$here/play_game.py" "$work/picture.ppm" "$screen_width" "$screen_height" Hupp \
  >"$work/played" || fail "won and typed a name: $(cat "$work/played")"
python3 -c 'import os, signal, sys, time
os.kill(int(sys.argv[1]), signal.SIGHUP); time.sleep(0.006); os.kill(int(sys.argv[1]), signal.SIGHUP)' \
  "$game"
expect_regular_end "two SIGHUPs during the name entry"
grep -q Hupp "$work/run/Fames.wdh" || fail "two SIGHUPs during the name entry: the name was lost"
echo "ok: two SIGHUPs 6 ms apart during the name entry, the name saved"

# ---- Started in a window with a data directory: not full-screen, the title and the
# icon set, and the Hall of Fame (and nothing else) in the data directory.
# (This window manager shows every window at the full screen size, so the state tells.)
full_screen_state() { xprop -id "$window" _NET_WM_STATE | grep -c _NET_WM_STATE_FULLSCREEN || true; }
# The window manager sets the state after the game asked for it; on a busy machine that can
# take more than half a second. Waits up to 5 s for state $1.
wait_for_full_screen_state() {
  for _ in $(seq 50); do [ "$(full_screen_state)" -eq "$1" ] && return 0; sleep 0.1; done
  return 1
}
start_game --window --data-dir "$work/data"
sleep 1
grep -q '^fullscreen$' "$work/trace" && fail "--window: the game went full-screen"
[ "$(full_screen_state)" -eq 0 ] || fail "--window: the window is full-screen"
[ "$(xdotool getwindowname "$window")" = Kolorix ] || fail "--window: the title"
# Read whole: with pipefail, grep -q leaving early would fail xprop on SIGPIPE now and then.
icon=$(xprop -id "$window" _NET_WM_ICON)
grep -q 'Icon (64 x 64)' <<<"$icon" || fail "--window: no 64 x 64 icon"
expect_screen "intro, --window"
xdotool key F11
wait_for_trace '^fullscreen$'
wait_for_full_screen_state 1 ||
  fail "--window: F11 did not reach full-screen: $(xprop -id "$window" _NET_WM_STATE)"
"$close_window" "$window"
expect_regular_end "--window --data-dir" "$work/data"
[ -z "$(ls -A "$work/run")" ] || fail "--data-dir: files in the current directory: $(ls -A "$work/run")"
echo "ok: --window --data-dir (windowed, F11 full-screen, Hall of Fame in the data directory)"

# ---- The quit signals take the same regular end (HUP: the terminal was closed).
for signal in TERM INT HUP QUIT; do
  start_game
  sleep 1  # into the intro's wait
  kill -s "$signal" "$game"
  expect_regular_end "SIG$signal"
  echo "ok: SIG$signal, exit 0, Hall of Fame saved"
done
stop_x

# ---- An odd-sized desktop: factor 1, bars on all four sides.
start_x 1001 701 || fail "Xvfb did not start"
start_game
read -r factor rx ry rw rh < <(picture_rect $screen_width $screen_height)
wait_for_trace "^output $screen_width $screen_height $rx $ry $rw $rh\$"
expect_screen "intro on ${screen_width}x${screen_height}"
expect_click 3 3 350 0 $((350 - ry))  # left bar
expect_click 3 $((rx + 639)) $((ry + 479)) 639 479
expect_click 3 $((rx + 640)) $((ry + 480)) 639 479  # just outside the picture
"$close_window" "$window"
expect_regular_end "close button on ${screen_width}x${screen_height}"
echo "ok: close button on ${screen_width}x${screen_height}"

# The X server goes away under the game (the session ends): the same regular end.
start_game
sleep 1
kill "$xvfb"
expect_regular_end "X server gone"
echo "ok: X server gone, exit 0, Hall of Fame saved"
stop_x

# Again at moments spread over the intro: a loss seen first on any of SDL's connections,
# in any state, still ends regularly.
for run in $(seq 12); do
  start_x 1280 1024 || fail "Xvfb did not start"
  start_game
  sleep "0.$(((run * 7) % 10))"
  kill "$xvfb"
  expect_regular_end "X server gone, run $run"
  [ -z "$(ls "$work/run" | grep -v '^Fames.wdh$')" ] || fail "X server gone, run $run: files left"
  stop_x
done
echo "ok: X server gone at 12 moments of the intro"

# (A display too small for 640 x 480 gets the hardware message on the screen as well as in
# the terminal, and waits for Enter: start_failure.sh.)

# ---- No display: only the hardware message, a line read (end of input counts), exit 1.
mkdir -p "$work/nodisplay"
code=0
(cd "$work/nodisplay" &&
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "$kolorix" \
  </dev/null >"$work/stdout" 2>"$work/stderr") || code=$?
[ "$code" -eq 1 ] || fail "no display: exit code $code"
[ -s "$work/stderr" ] && fail "no display: $(cat "$work/stderr")"
grep -qx 'Graph: Graphics hardware not detected' "$work/stdout" || fail "no display: $(cat "$work/stdout")"
grep -qx 'Es ist ein Problem mit der verfügbaren Hardware aufgetreten:' "$work/stdout" ||
  fail "no display: the message is not UTF-8"
grep -q $'\e' "$work/stdout" && fail "no display: the terminal was sent control sequences"
[ -e "$work/nodisplay/Fames.wdh" ] && fail "no display: the Hall of Fame file was touched"
echo "ok: no display"

# No display and stdout a pipe nobody reads: the message cannot be written, and that is no
# reason to die of SIGPIPE; the game ends with its cannot-start status.
set +o pipefail
(cd "$work/nodisplay" && sleep 0.2 && status=0 && env -u DISPLAY -u WAYLAND_DISPLAY \
  -u SDL_VIDEODRIVER "$kolorix" </dev/null 2>"$work/stderr" || status=$?
  echo "exit $status" >"$work/code") | true
set -o pipefail
[ "$(cat "$work/code")" = "exit 1" ] || fail "no display, closed pipe: $(cat "$work/code")"
echo "ok: no display, stdout a closed pipe, exit 1"
