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

# The picture rectangle for an output of $1 x $2, computed here independently of the game:
# "FACTOR X Y W H", the largest of the picture's shape (FACTOR 0 when it is not a whole
# multiple of the picture), or with $3 = whole the largest whole factor.
picture_rect() {
  local w=$1 h=$2 f rw rh
  if [ "${3:-fit}" = whole ]; then
    f=$((w / 640 < h / 480 ? w / 640 : h / 480))
    rw=$((640 * f)) rh=$((480 * f))
  else
    if [ $((w * 3)) -le $((h * 4)) ]; then rw=$w rh=$((w * 3 / 4)); else rh=$h rw=$((h * 4 / 3)); fi
    f=$((rw % 640 == 0 && rh == rw * 3 / 4 ? rw / 640 : 0))
  fi
  echo "$f $(((w - rw) / 2)) $(((h - rh) / 2)) $rw $rh"
}

region_maximum() {  # x y w h of the screenshot: 0 when all black
  convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage -format '%[fx:maxima]' info:
}

# The game window's place and size (wx wy ww wh) and its picture rectangle (factor rx ry rw
# rh) for scaling $1 (fit or whole).
read_window() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$window")
  wx=$(sed -n 's/^X=//p' <<<"$geometry"); wy=$(sed -n 's/^Y=//p' <<<"$geometry")
  ww=$(sed -n 's/^WIDTH=//p' <<<"$geometry"); wh=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  read -r factor rx ry rw rh < <(picture_rect "$ww" "$wh" "${1:-fit}")
}

# The screen shows the game's picture at the window's picture rectangle, and black everywhere
# else in the window: at a whole factor exactly the picture's pixels; between them nearly so
# (scaled up by the next whole number and linearly down: the mixed edge pixels differ a
# little) and filling at least 85 % of the rectangle's width and height. Retries while a
# present may be due. $2: the scaling (fit or whole).
expect_screen() {
  read_window "${2:-fit}"
  [ "$rw" -ge 640 ] || fail "$1: window ${ww}x${wh} too small"
  local up=$(((rw + 639) / 640)) extent
  for attempt in 1 2 3 4 5; do
    sleep 0.3
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop "${rw}x${rh}+$((wx + rx))+$((wy + ry))" +repage "$work/shown.ppm"
    if [ "$factor" -ge 1 ]; then
      convert "$work/picture.ppm" -sample "$((factor * 100))%" "$work/expected.ppm"
      compare -metric AE "$work/shown.ppm" "$work/expected.ppm" null: 2>"$work/ae" && break
    else
      convert "$work/picture.ppm" -sample "$((up * 100))%" -filter Triangle -resize "${rw}x${rh}!" \
        "$work/expected.ppm"
      # Pixels off by more than a quarter of the range: at most 1 % of the picture.
      compare -metric AE -fuzz 25% "$work/shown.ppm" "$work/expected.ppm" null: 2>"$work/ae" || true
      [ "$(cat "$work/ae")" -le $((rw * rh / 100)) ] && break
    fi
    [ "$attempt" -lt 5 ] || fail "$1: $(cat "$work/ae") pixels differ from the picture at ${rw}x${rh}"
  done
  # What is not black in the window covers the rectangle (the intro's edges are not black).
  extent=$(convert "$work/shot.png" -crop "${ww}x${wh}+${wx}+${wy}" +repage -trim -format '%w %h' info:)
  [ "${extent% *}" -ge $((rw * 85 / 100)) ] && [ "${extent#* }" -ge $((rh * 85 / 100)) ] ||
    fail "$1: the picture covers only $extent of ${rw}x${rh}"
  # The bars around the picture are black.
  [ "$ry" -eq 0 ] || [ "$(region_maximum "$wx" "$wy" "$ww" "$ry")" = 0 ] || fail "$1: top bar"
  [ "$ry" -eq 0 ] ||
    [ "$(region_maximum "$wx" "$((wy + ry + rh))" "$ww" "$((wh - ry - rh))")" = 0 ] ||
    fail "$1: bottom bar"
  [ "$rx" -eq 0 ] || [ "$(region_maximum "$wx" "$wy" "$rx" "$wh")" = 0 ] || fail "$1: left bar"
  [ "$rx" -eq 0 ] ||
    [ "$(region_maximum "$((wx + rx + rw))" "$wy" "$((ww - rx - rw))" "$wh")" = 0 ] ||
    fail "$1: right bar"
  # The picture is the game's colours, not black: the intro and the instructions are
  # light grey (170, 170, 170) at picture point (20, 250).
  local grey
  grey=$(convert "$work/shot.png" -format "%[pixel:p{$(screen_x 20),$(screen_y 250)}]" info:)
  case "$grey" in *170,170,170*|*AAAAAA*) ;; *) fail "$1: picture point (20, 250) is $grey" ;; esac
  echo "ok: $1 (window ${ww}x${wh} at $wx,$wy, picture ${rw}x${rh} at $rx,$ry, covered $extent," \
    "$(cat "$work/ae") pixels off)"
}

# The screen point over the centre of picture column $1 or row $1 (after read_window).
screen_x() { echo $((wx + rx + (2 * $1 + 1) * rw / 1280)); }
screen_y() { echo $((wy + ry + (2 * $1 + 1) * rh / 960)); }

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

# Clicks the centre of picture pixel ($1, $2) on the screen, held $3 seconds (0: a quick tap),
# and expects the game to see that pixel.
expect_picture_click() {
  local before seen
  before=$(grep -c '^press' "$work/trace" || true)
  if [ "$3" = 0 ]; then
    xdotool mousemove "$(screen_x "$1")" "$(screen_y "$2")" click 1
  else
    xdotool mousemove "$(screen_x "$1")" "$(screen_y "$2")" mousedown 1
    sleep "$3"
    xdotool mouseup 1
  fi
  for _ in $(seq 50); do
    [ "$(grep -c '^press' "$work/trace" || true)" -gt "$before" ] && break
    sleep 0.1
  done
  seen=$(grep '^press' "$work/trace" | sed -n "$((before + 1))p")
  [ "$seen" = "press 1 $1 $2" ] || fail "picture ($1, $2) on ${rw}x${rh}: saw '$seen'"
}

# The picture's corners and centre, and the pixels at the corner of the instructions'
# "Weiter" button (75 x 25 at (2, 2)), each clicked where it shows, at a person's timing
# (held 30-160 ms, or a quick tap).
expect_fitted_clicks() {
  local holds=(0.03 0 0.16 0.08 0 0.12 0.05 0 0.1) i=0 point
  for point in "0 0" "639 0" "0 479" "639 479" "320 240" "1 1" "638 478" "76 26" "77 27"; do
    # shellcheck disable=SC2086
    expect_picture_click $point "${holds[i++]}"
  done
  echo "ok: $1: clicks land on the pixel shown at ${rw}x${rh}"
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

# ---- The commonest laptop screens, full HD and a window of 1100 x 825 (this window manager
# makes a window the size of the screen): the picture fitted between whole factors, each
# click landing on the pixel shown under it; a whole game at a person's timing at 1.6, every
# click taking effect the first time, and one won at 2.25 with the terminal closed during the
# name entry.
fitted_session() {  # WIDTH HEIGHT [OPTION]: up to the instructions, their clicks checked
  start_x "$1" "$2" || fail "Xvfb did not start"
  start_game "${@:3}"
  read -r factor rx ry rw rh < <(picture_rect "$1" "$2")
  wait_for_trace "^output $1 $2 $rx $ry $rw $rh\$"
  expect_screen "intro on $1x$2${3:+ $3}"
  xdotool key Return
  sleep 0.5
  expect_screen "instructions on $1x$2${3:+ $3}"
  expect_fitted_clicks "$1x$2${3:+ $3}"
}
for size in "1280 800" "1100 825 --window"; do
  # shellcheck disable=SC2086
  fitted_session $size
  "$close_window" "$window"
  expect_regular_end "close button on $size"
  stop_x
done

start_x 1366 768 || fail "Xvfb did not start"
start_game
wait_for_trace '^fullscreen$'
expect_screen "intro on 1366x768"
python3 "$here/play_game.py" "$work/picture.ppm" "$screen_width" "$screen_height" >"$work/played" ||
  fail "a whole game at a person's timing: $(cat "$work/played")"
"$close_window" "$window"
expect_regular_end "close button after a whole game"
echo "ok: a whole game at a person's timing, $(cat "$work/played")"

stop_x

# The terminal closed during the name entry: the shell and the kernel each send SIGHUP, a
# few milliseconds apart. The regular end keeps the name typed so far.
start_x 1920 1080 || fail "Xvfb did not start"
start_game
wait_for_trace '^fullscreen$'
expect_screen "intro on 1920x1080"
python3 "$here/play_game.py" "$work/picture.ppm" "$screen_width" "$screen_height" Hupp \
  >"$work/played" || fail "won and typed a name: $(cat "$work/played")"
python3 -c 'import os, signal, sys, time
os.kill(int(sys.argv[1]), signal.SIGHUP); time.sleep(0.006); os.kill(int(sys.argv[1]), signal.SIGHUP)' \
  "$game"
expect_regular_end "two SIGHUPs during the name entry"
grep -q Hupp "$work/run/Fames.wdh" || fail "two SIGHUPs during the name entry: the name was lost"
echo "ok: two SIGHUPs 6 ms apart during the name entry, the name saved"

stop_x

# ---- An odd-sized desktop with whole factors only: factor 1, bars on all four sides.
start_x 1001 701 || fail "Xvfb did not start"
start_game --scale=whole
read -r factor rx ry rw rh < <(picture_rect $screen_width $screen_height whole)
wait_for_trace "^output $screen_width $screen_height $rx $ry $rw $rh\$"
expect_screen "intro on ${screen_width}x${screen_height}, whole factors" whole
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
