#!/usr/bin/env bash
# Figures of the real window under a virtual X server, each game beside a bare SDL2 program
# built in the same run (tools/bench/bare_window.c: the same kind of window, SDL's event
# wait with no timeout, a whole-window present per press):
#   at rest: wake-ups a second of all threads (scheduler time slices) and processor time in
#     % of a core, over the rest seconds, on the intro, on the main screen after a click and
#     on the Hall of Fame window after a click (so each with a click tone just before), with
#     the audio driver on (SDL_AUDIODRIVER, dummy unless set);
#   under motion: processor time while an XTest mover moves the pointer 125, 500 and 1000
#     times a second over the main screen;
#   press to picture: milliseconds from an XTest press to the first screen change inside the
#     widget (XDamage on the root window, the widget's pixels read back), for a colour field,
#     plugging a peg and taking it out again: median and range of the repeats;
#   quit: milliseconds from SIGTERM at rest to the end of the program;
# at every screen size of KOLORIX_BENCH_SIZES (default "1280x1024 3840x2160"); then, at the
# first size, the game's peak resident memory and exec to first frame (median of five starts
# with a Hall of Fame file, the slowest, and the very first start without one). Ratios to
# the bare program are the targets: wake-ups at rest <= 1 a second, CPU under motion <= 2x,
# press to picture <= 8 ms median at 1280 x 1024 and <= the bare present + 4 ms at 3840 x 2160;
# and peak RSS <= 40 MB, first frame <= 50 ms.
#
# Usage: tools/bench/window.sh [GAME...]   (default build/kolorix; several games are measured
#        one after another in the same run, beside the same bare program)
# Environment: KOLORIX_BENCH_REST (seconds at rest, 10), KOLORIX_BENCH_MOTION (seconds per
# motion rate, 5), KOLORIX_BENCH_PRESSES (repeats per widget, 7), KOLORIX_BENCH_SIZES.
# Needs Xvfb, matchbox-window-manager, xdotool, a C compiler, libsdl2-dev, libxtst-dev and
# libxdamage-dev (scripts/install-deps.sh installs them).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
games=()
for game_path in "${@:-$root/build/kolorix}"; do games+=("$(realpath "$game_path")"); done
rest_seconds=${KOLORIX_BENCH_REST:-10}
motion_seconds=${KOLORIX_BENCH_MOTION:-5}
presses=${KOLORIX_BENCH_PRESSES:-7}
sizes=${KOLORIX_BENCH_SIZES:-1280x1024 3840x2160}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
[ "$SDL_AUDIODRIVER" = disk ] && export SDL_DISKAUDIOFILE=/dev/null
for game_path in "${games[@]}"; do
  [ -x "$game_path" ] || { echo "no game at $game_path; build it first" >&2; exit 1; }
done
for tool in Xvfb matchbox-window-manager xdotool cc sdl2-config; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

# The scratch directory, the virtual X server and the game's start.
# shellcheck source=../../scripts/xvfb-session.sh
source "$root/scripts/xvfb-session.sh"

# shellcheck disable=SC2046  # sdl2-config's words are separate arguments
cc -O2 -o "$work/bare_window" "$root/tools/bench/bare_window.c" $(sdl2-config --cflags --libs)
cc -O2 -o "$work/x_probe" "$root/tools/bench/x_probe.c" -lX11 -lXtst -lXdamage -lm

# Scheduler time slices (each a wake-up) and processor nanoseconds of all of a process's
# threads (%.0f: mawk's %d stops at 2^31).
slices() { awk '{ sum += $3 } END { printf "%.0f", sum }' /proc/"$1"/task/*/schedstat; }
cpu_ns() { awk '{ sum += $1 } END { printf "%.0f", sum }' /proc/"$1"/task/*/schedstat; }

# "WAKEUPS_PER_S CPU_PERCENT" of process $1 over $2 seconds, while command $3... runs (or a
# sleep).
measure() {
  local pid=$1 seconds=$2 s0 c0 t0 s1 c1 t1
  shift 2
  s0=$(slices "$pid"); c0=$(cpu_ns "$pid"); t0=$(date +%s%N)
  if (($#)); then "$@"; else sleep "$seconds"; fi
  s1=$(slices "$pid"); c1=$(cpu_ns "$pid"); t1=$(date +%s%N)
  awk -v s=$((s1 - s0)) -v c=$((c1 - c0)) -v w=$((t1 - t0)) \
    'BEGIN { printf "%.2f %.3f\n", s * 1e9 / w, 100 * c / w }'
}

# Screen point over the centre of picture point ($1, $2) of the full-screen picture, which is
# picture_width x picture_height at (left, top).
screen_x() { echo $((left + (2 * $1 + 1) * picture_width / 1280)); }
screen_y() { echo $((top + (2 * $1 + 1) * picture_height / 960)); }

# The picture's place as the game traced it ("output W H X Y WIDTH HEIGHT").
read_picture_place() {
  trace_shows '^output ' || { echo "the game traced no picture place" >&2; exit 1; }
  read -r _ _ _ left top picture_width picture_height < <(grep -m1 '^output ' "$work/trace")
}

click_picture() {
  xdotool mousemove "$(screen_x "$1")" "$(screen_y "$2")" mousedown 1
  sleep 0.08
  xdotool mouseup 1
}

# "median min max" of the numbers on stdin; "timeout" stays visible as such.
summary() {
  sort -n | awk '{ v[NR] = $1 } /timeout/ { lost++ }
    END { if (lost) { printf "%d-timeouts", lost; exit }
          printf "%s %s %s", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

# Press-to-picture of button $1 at picture point ($2, $3), watching picture rectangle
# ($4, $5, $6, $7); one figure.
press_ms() {
  "$work/x_probe" press "$1" "$(screen_x "$2")" "$(screen_y "$3")" \
    $((left + $4 * picture_width / 640)) $((top + $5 * picture_height / 480)) \
    $(($6 * picture_width / 640)) $(($7 * picture_height / 480))
}

motion_row() {  # pid: CPU % at each motion rate
  local rate figures=()
  for rate in 125 500 1000; do
    read -r _ cpu < <(measure "$1" "$motion_seconds" "$work/x_probe" move "$rate" "$motion_seconds")
    figures+=("$cpu")
  done
  echo "${figures[*]}"
}

# SIGTERM to the end of process $1, a child of this shell (so not in a subshell); sets $quit.
stop_timed() {
  local t0 t1
  t0=$(date +%s%N)
  kill -TERM "$1"
  wait "$1" || { echo "the program ended with code $?" >&2; exit 1; }
  t1=$(date +%s%N)
  quit=$(awk -v d=$((t1 - t0)) 'BEGIN { printf "%.1f", d / 1e6 }')
}

bare_rows() {
  launch_game "$work/bare_window"
  sleep 2
  read -r wake cpu < <(measure "$game" "$rest_seconds")
  printf '%-26s %s\n' "bare rest wakeups/s cpu%" "$wake $cpu"
  printf '%-26s %s\n' "bare motion cpu% 125/500/1000" "$(motion_row "$game")"
  local i
  for i in $(seq "$presses"); do
    "$work/x_probe" press 1 $((screen_width / 2)) $((screen_height / 2)) \
      $((screen_width / 2 - 32)) $((screen_height / 2 - 32)) 64 64
    sleep 0.2
  done >"$work/presses"
  printf '%-26s %s\n' "bare press ms med/min/max" "$(summary <"$work/presses")"
  stop_timed "$game"
  printf '%-26s %s\n' "bare quit ms" "$quit"
}

game_rows() {  # the game $1
  rm -f "$work/Fames.wdh"
  launch_game "$1"
  trace_shows '^first-frame' || { echo "the game showed no frame" >&2; exit 1; }
  read_picture_place
  sleep 2
  read -r intro_wake intro_cpu < <(measure "$game" "$rest_seconds")
  xdotool key Return  # the intro ends, the instructions wait for "Weiter"
  sleep 0.5
  click_picture 40 14
  sleep 3  # the main screen is drawn, the hidden column capped, the game announced
  read -r main_wake main_cpu < <(measure "$game" "$rest_seconds")
  local motion
  motion=$(motion_row "$game")
  local i
  : >"$work/field"; : >"$work/plug"; : >"$work/take"
  for i in $(seq "$presses"); do
    press_ms 1 381 389 362 370 38 38 >>"$work/field"  # the green colour field
    sleep 0.3
    press_ms 1 590 210 575 195 30 30 >>"$work/plug"  # the first hole of the current row
    sleep 0.3
    press_ms 3 590 210 575 195 30 30 >>"$work/take"
    sleep 0.3
  done
  click_picture 40 77  # "Fames"
  sleep 2
  read -r fames_wake fames_cpu < <(measure "$game" "$rest_seconds")
  stop_timed "$game"
  local name
  name=$(basename "$(dirname "$(dirname "$1")")")/$(basename "$1")
  printf '%-26s %s\n' "$name picture" "${picture_width}x${picture_height} at $left,$top"
  printf '%-26s %s\n' "$name rest wakeups/s intro/main/fames" "$intro_wake $main_wake $fames_wake"
  printf '%-26s %s\n' "$name rest cpu% intro/main/fames" "$intro_cpu $main_cpu $fames_cpu"
  printf '%-26s %s\n' "$name motion cpu% 125/500/1000" "$motion"
  printf '%-26s %s\n' "$name press ms colour field" "$(summary <"$work/field")"
  printf '%-26s %s\n' "$name press ms plug" "$(summary <"$work/plug")"
  printf '%-26s %s\n' "$name press ms take out" "$(summary <"$work/take")"
  printf '%-26s %s\n' "$name quit ms" "$quit"
}

# Exec to the first frame and to the completed intro of game $1; sets $first_ms, $intro_ms.
start_timed() {
  # After the first start the Hall of Fame file exists, as on every start but a player's first.
  # EPOCHREALTIME is read by the shell itself, right before it becomes the game.
  launch_game bash -c '[ ! -f "$2" ] || cp "$2" .; echo "$EPOCHREALTIME" >"$0"; exec "$1"' \
    "$work/t0" "$1" "$work/Fames.wdh"
  trace_shows '^first-frame' || { echo "the game showed no frame" >&2; exit 1; }
  sleep 1  # the start-up screens are drawn by now, and the game waits on the intro
  local t0_us frame_ns last_ns
  t0_us=$(tr -d '.,' <"$work/t0")
  frame_ns=$(sed -n 's/^first-frame //p' "$work/trace")
  # The intro is complete in the last frame before the game first waits.
  last_ns=$(sed -n -e '/^first-wait/q' -e 's/^\(first-\)\{0,1\}frame //p' "$work/trace" | tail -1)
  first_ms=$(awk -v f="$frame_ns" -v t="$t0_us" 'BEGIN { printf "%.1f", (f / 1000 - t) / 1000 }')
  intro_ms=$(awk -v f="$last_ns" -v t="$t0_us" 'BEGIN { printf "%.1f", (f / 1000 - t) / 1000 }')
}

start_rows() {  # the game $1
  rm -f "$work/Fames.wdh"
  start_timed "$1"
  local very_first=$first_ms peak_kb
  peak_kb=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' /proc/"$game"/status)
  kill -TERM "$game"; wait "$game" || true
  cp "$work/run/Fames.wdh" "$work/" 2>/dev/null || true
  local firsts=() intros=() i
  for i in 1 2 3 4 5; do
    start_timed "$1"
    firsts+=("$first_ms"); intros+=("$intro_ms")
    kill -TERM "$game"; wait "$game" || true
  done
  local name
  name=$(basename "$(dirname "$(dirname "$1")")")/$(basename "$1")
  printf '%-26s %s\n' "$name first frame ms med/min/max" "$(printf '%s\n' "${firsts[@]}" | summary) (very first: $very_first)"
  printf '%-26s %s\n' "$name intro complete ms" "$(printf '%s\n' "${intros[@]}" | summary)"
  printf '%-26s %s\n' "$name peak rss MB" "$(awk -v k="$peak_kb" 'BEGIN { printf "%.1f", k / 1024 }')"
}

echo "audio driver $SDL_AUDIODRIVER; rest ${rest_seconds} s, motion ${motion_seconds} s a rate, ${presses} presses a widget"
first_size=1
for size in $sizes; do
  start_x "${size%x*}" "${size#*x}"
  sleep 0.5  # the window manager settles before anything is timed
  echo "== ${screen_width}x${screen_height}"
  bare_rows
  for game_path in "${games[@]}"; do game_rows "$game_path"; done
  if ((first_size)); then
    for game_path in "${games[@]}"; do start_rows "$game_path"; done
    first_size=0
  fi
  stop_x
done
