#!/usr/bin/env bash
# Sets up, builds and starts the game.
#   ./run.sh [OPTION...]        the desktop game, in the directory you call this from and
#                               with your options (./run.sh --help lists them)
#   ./run.sh web [--port N]     the browser page, served on 127.0.0.1, port 8640 unless
#                               given (a free one when 8640 is taken)
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")"
project=$PWD
if [ "${1:-}" = web ]; then
  shift
  port=()
  case "$*" in
    "") ;;
    --port\ *) [ "$#" -eq 2 ] && [[ "$2" =~ ^[0-9]{1,5}$ ]] && [ "$2" -le 65535 ] && port=(--port "$2") ;;
  esac
  if [ "$#" -ne 0 ] && [ "${#port[@]}" -eq 0 ]; then
    echo "usage: $0 web [--port N]" >&2
    exit 2
  fi
  scripts/install-deps.sh web
  # The browser build: build-web/ is a plain static site; served here on 127.0.0.1.
  cmake --preset default >/dev/null
  cmake --build --preset default --target kolorix_fontgen kolorix-icons
  cmake --preset web >/dev/null
  cmake --build --preset web
  exec node apps/web/serve.mjs build-web "${port[@]}"
fi
scripts/install-deps.sh game
cmake --preset default >/dev/null
cmake --build --preset default --target kolorix >&2
# The game keeps its Hall of Fame in the current directory unless told otherwise, so it
# plays where it was called from, not in the source tree.
cd "$caller"
exec "$project/build/kolorix" "$@"
