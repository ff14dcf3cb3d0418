#!/usr/bin/env bash
# A start that fails once a display is there, as from a desktop menu: no terminal, so the
# reason must be on the screen. Under a virtual X server with a window manager, for an
# unusable data directory and for a display smaller than the picture: a window of the
# game's must appear on the screen, carry the reason, and close with Enter as a person
# would press it; then the game ends with exit code 1 and has made no file. The window is
# SDL's message box where the server has the fonts it needs (xfonts-base), else the
# reason in the game's own picture; a server with its built-in font only shows the latter.
#
# Usage: start_failure.sh KOLORIX
# Exit code 77 (skipped) when the X tools are missing.
set -euo pipefail

kolorix=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool xwininfo xprop import convert matchbox-window-manager; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
# shellcheck source=../../scripts/xvfb-session.sh
source "$here/../../scripts/xvfb-session.sh"

# The one window called Kolorix that is on the screen, once it has a size: its id. (xdotool
# does not find SDL's message box by its name, which is only in UTF-8.)
shown_box() {
  local id
  for _ in $(seq 100); do
    for id in $(xwininfo -root -tree | grep -a '^ *0x[0-9a-f]* "Kolorix": ' | awk '{print $1}'); do
      if xwininfo -id "$id" | grep -q 'Map State: IsViewable' &&
        xdotool getwindowgeometry "$id" | grep -q 'Geometry: [1-9]'; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# One case: its name, the reason shown, the X screen's size, how the reason shows (box or
# picture), then the game's command.
expect_box() {  # name reason width height box|picture -- command...
  local name=$1 reason=$2 width=$3 height=$4 way=$5
  shift 6
  start_x "$width" "$height" || fail "$name: Xvfb did not start"
  launch_game "$@"
  trace_shows '^notice' 10 || fail "$name: no notice was shown"
  grep -q "^notice .*$reason" "$work/trace" || fail "$name: the notice lacks '$reason'"
  if [ "$way" = picture ]; then
    trace_shows '^notice-picture' 10 || fail "$name: the reason is not in the game's picture"
    trace_shows '^first-frame' 10 || fail "$name: the picture was not presented"
  else
    sleep 0.5
    grep -q '^notice-picture' "$work/trace" && fail "$name: no message box, the picture instead"
  fi
  box=$(shown_box) || fail "$name: no message box on the screen"
  # Drawn, not an empty frame: the box has light and dark pixels (its text on its face).
  eval "$(xdotool getwindowgeometry --shell "$box")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/box.png"
  colours=$(convert "$work/box.png" -format '%k' info:)
  [ "$colours" -ge 2 ] || fail "$name: the box shows $colours colour"
  if [ "$way" = picture ]; then
    # The game's window, which a dock matches to the desktop entry by its class.
    class=$(xprop -id "$box" WM_CLASS)
    [ "$class" = "WM_CLASS(STRING) = \"$desktop_class\", \"$desktop_class\"" ] ||
      fail "$name: the window's class is not the entry's $desktop_class: $class"
  fi
  sleep 0.3
  kill -0 "$game" 2>/dev/null || fail "$name: the game ended while its box was up"
  # A person reads it and presses Enter.
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key --delay 80 Return
  for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game" 2>/dev/null && fail "$name: Enter did not close the box"
  local code=0
  wait "$game" || code=$?
  [ "$code" -eq 1 ] || fail "$name: exit code $code"
  [ -z "$(ls -A "$work/run")" ] || fail "$name: files made: $(ls -A "$work/run")"
  stop_x
  echo "ok: $name: the reason in a $way, closed with Enter, exit 1"
}

desktop_class=$(sed -n 's/^StartupWMClass=//p' "$here/../../desktop/org.kolorix.kolorix.desktop")
touch "$work/a-file"
ways=(picture)
if [ -e /usr/share/fonts/X11/misc/fonts.dir ]; then
  ways+=(box)
else
  echo "note: xfonts-base is not installed: SDL's message box is not tried"
fi
for way in "${ways[@]}"; do
  if [ "$way" = picture ]; then xvfb_font_path=built-ins; else unset xvfb_font_path; fi
  expect_box "unusable data directory" "the data directory '.*a-file' is not a directory" \
    1024 768 "$way" -- "$kolorix" --data-dir "$work/a-file"
  grep -q "^kolorix: the data directory '.*a-file' is not a directory" "$work/stderr" ||
    fail "unusable data directory: not on stderr either"
  expect_box "display smaller than 640 x 480" "Graph: No error" 600 400 "$way" -- "$kolorix"
  grep -qx 'Graph: No error' "$work/stdout" ||
    fail "small display: not in the terminal: $(cat "$work/stdout")"
done
