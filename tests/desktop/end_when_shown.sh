#!/bin/bash
# Runs the game command given and, once it has shown its first picture, asks it to end with
# SIGTERM as a closed session does; exits with the game's status. However slow the start
# (a sanitizer build on a busy machine), the signal comes when the game is up. A trace file
# named in KOLORIX_TRACE is kept for the caller.
#   end_when_shown.sh COMMAND...
trace=${KOLORIX_TRACE:-$(mktemp)}
: >"$trace"  # a line of an earlier start is no sign of this one
KOLORIX_TRACE=$trace "$@" &
game=$!
for _ in $(seq 1200); do
  grep -q '^first-frame' "$trace" && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.05
done
kill -TERM "$game" 2>/dev/null
status=0
wait "$game" || status=$?
[ -n "${KOLORIX_TRACE:-}" ] || rm -f "$trace"
exit "$status"
