# shellcheck shell=bash
# Sourced (bash) by the scripts that drive the real game under a virtual X server: the window
# smoke test and the window benchmark. It gives them
#   $work                    a scratch directory, removed on exit along with every process
#                            listed in $pids
#   start_x WIDTH HEIGHT     an Xvfb screen with a window manager; sets DISPLAY, $xvfb and
#                            $wm; status 1 when the server does not come up; the server's
#                            font path is $xvfb_font_path when that is set
#   stop_x                   ends the server and the window manager
#   launch_game COMMAND...   runs the game's command in a fresh $work/run, tracing into
#                            $work/trace, input from /dev/null, output into $work/stdout and
#                            $work/stderr; sets $game (the command must exec the game)
#   trace_shows REGEX [S]    waits up to S seconds (10) for a trace line matching REGEX;
#                            status 1 when none came
#   fail MESSAGE             says what failed, with the game's trace and errors; exits 1
# The caller checks beforehand that Xvfb and matchbox-window-manager are installed.

work=$(mktemp -d)
pids=()
xvfb_session_cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap xvfb_session_cleanup EXIT

start_x() {
  screen_width=$1
  screen_height=$2
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp \
    ${xvfb_font_path:+-fp "$xvfb_font_path"} 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; return 1; }
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
  # An empty shortcut file: the window manager's own F11 binding would hide the key from the game.
  : >"$work/no-shortcuts"
  matchbox-window-manager -use_titlebar no -kbdconfig "$work/no-shortcuts" >"$work/wm.log" 2>&1 &
  wm=$!
  pids+=("$wm")
  sleep 0.5
}

stop_x() {
  kill "$wm" "$xvfb" 2>/dev/null || true
  wait "$wm" "$xvfb" 2>/dev/null || true
}

launch_game() {
  rm -rf "$work/run" "$work/trace"
  mkdir "$work/run"
  (cd "$work/run" && KOLORIX_TRACE="$work/trace" exec "$@" </dev/null >"$work/stdout" \
    2>"$work/stderr") &
  game=$!
}

trace_shows() {
  local tenths=$((${2:-10} * 10))
  for _ in $(seq "$tenths"); do
    grep -qE "$1" "$work/trace" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/trace" ] && { echo "--- trace" >&2; cat "$work/trace" >&2; }
  [ -f "$work/stderr" ] && { echo "--- the game's errors" >&2; cat "$work/stderr" >&2; }
  exit 1
}
