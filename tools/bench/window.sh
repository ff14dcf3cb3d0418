#!/usr/bin/env bash
# Figures of the real window under a virtual X server, printed on one line:
#   idle processor time in % of one core over 20 s in each of three polling waits (the
#   intro screen, the main screen after a click, the Hall of Fame screen after a click, so
#   with a click tone played just before), with the audio driver on (SDL_AUDIODRIVER, dummy
#   unless set), its peak resident memory, and the time from exec to the first presented
#   frame (the median of five starts with a Hall of Fame file, the slowest, and the very
#   first start without one), and to the frame that completes the intro screen.
# Targets: idle <= 0.3 %, peak RSS <= 40 MB, first frame <= 50 ms.
#
# Usage: tools/bench/window.sh [path/to/kolorix] [idle seconds]
# Needs Xvfb, matchbox-window-manager and xdotool (scripts/install-deps.sh installs them).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
kolorix=$(realpath "${1:-$root/build/kolorix}")
idle_seconds=${2:-20}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
[ "$SDL_AUDIODRIVER" = disk ] && export SDL_DISKAUDIOFILE=/dev/null
[ -x "$kolorix" ] || { echo "no game at $kolorix; build it first" >&2; exit 1; }
for tool in Xvfb matchbox-window-manager xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

# The scratch directory, the virtual X server and the game's start.
# shellcheck source=../../scripts/xvfb-session.sh
source "$root/scripts/xvfb-session.sh"
start_x 1280 1024
sleep 0.5  # the window manager settles before the first start is timed

# Starts the game; sets $game and the exec-to-first-frame time in $first_ms.
start_game() {
  # After the first start the Hall of Fame file exists, as on every start but a player's first.
  # EPOCHREALTIME is read by the shell itself, right before it becomes the game.
  launch_game bash -c '[ ! -f "$2" ] || cp "$2" .; echo "$EPOCHREALTIME" >"$0"; exec "$1"' \
    "$work/t0" "$kolorix" "$work/Fames.wdh"
  trace_shows '^first-frame' || { echo "the game showed no frame" >&2; exit 1; }
  sleep 1  # the start-up screens are drawn by now, and the game waits on the intro
  local t0_us frame_ns last_ns
  t0_us=$(tr -d '.,' <"$work/t0")
  frame_ns=$(sed -n 's/^first-frame //p' "$work/trace")
  # The intro is complete in the last frame before the game first waits.
  last_ns=$(sed -n -e '/^first-wait/q' -e 's/^\(first-\)\{0,1\}frame //p' "$work/trace" | tail -1)
  [ -n "${KOLORIX_BENCH_DEBUG:-}" ] && awk -v t="$t0_us" '{ printf "%s %.1f  ", $(NF-1), ($NF / 1000 - t) / 1000 } END { print "" }' "$work/trace" | cut -c1-400 >&2
  first_ms=$(awk -v f="$frame_ns" -v t="$t0_us" 'BEGIN { printf "%.1f", (f / 1000 - t) / 1000 }')
  intro_ms=$(awk -v f="$last_ns" -v t="$t0_us" 'BEGIN { printf "%.1f", (f / 1000 - t) / 1000 }')
}

stop_game() {
  kill -TERM "$game"
  wait "$game" || { echo "the game ended with code $?" >&2; exit 1; }
  [ -f "$work/run/Fames.wdh" ] && cp "$work/run/Fames.wdh" "$work/"
}

# Processor time of all the game's threads, in nanoseconds.
cpu_ns() {
  awk '{ sum += $1 } END { printf "%d", sum }' /proc/"$1"/task/*/schedstat
}

# Processor time in % of one core over the idle seconds.
idle_share() {
  local before after start_ns end_ns
  before=$(cpu_ns "$game")
  start_ns=$(date +%s%N)
  sleep "$idle_seconds"
  after=$(cpu_ns "$game")
  end_ns=$(date +%s%N)
  awk -v c=$((after - before)) -v w=$((end_ns - start_ns)) 'BEGIN { printf "%.3f", 100 * c / w }'
}

# A click on picture point ($1, $2) of the full-screen picture on the 1280 x 1024 screen.
click_picture() {
  xdotool mousemove $((2 * $1 + 1)) $((32 + 2 * $2 + 1)) mousedown 1
  sleep 0.08
  xdotool mouseup 1
}

start_game
very_first_ms=$first_ms
sleep 1
idle=$(idle_share)
xdotool key Return  # the intro ends, the instructions wait for "Weiter"
sleep 0.5
click_picture 40 14
sleep 1
idle_main=$(idle_share)
click_picture 40 77  # "Fames"
sleep 1
idle_fames=$(idle_share)
peak_kb=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' /proc/"$game"/status)
stop_game

first_times=()
intro_times=()
for _ in 1 2 3 4 5; do
  start_game
  first_times+=("$first_ms")
  intro_times+=("$intro_ms")
  stop_game
done
sorted=$(printf '%s\n' "${first_times[@]}" | sort -n)
median=$(sed -n 3p <<<"$sorted")
slowest=$(tail -1 <<<"$sorted")
intro=$(printf '%s\n' "${intro_times[@]}" | sort -n | sed -n 3p)

peak=$(awk -v k="$peak_kb" 'BEGIN { printf "%.1f", k / 1024 }')
echo "idle_cpu=${idle}% main_screen=${idle_main}% hall_of_fame=${idle_fames}%" \
  "(over ${idle_seconds} s each, audio driver ${SDL_AUDIODRIVER}) peak_rss=${peak} MB first_frame=${median} ms" \
  "(slowest of 5: ${slowest} ms; very first start, no Hall of Fame file yet: ${very_first_ms} ms)" \
  "intro_complete=${intro} ms presentation=SDL software renderer"
