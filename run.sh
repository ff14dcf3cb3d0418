#!/usr/bin/env bash
# Sets up, builds and starts the game (`./run.sh web`: in the browser).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = web ]; then
  scripts/install-deps.sh web
  # The browser build: build-web/ is a plain static site; served here on 127.0.0.1.
  cmake --preset default >/dev/null
  cmake --build --preset default --target kolorix_fontgen kolorix-icons
  cmake --preset web >/dev/null
  cmake --build --preset web
  exec node tools/web/serve.mjs build-web
fi
scripts/install-deps.sh game
cmake --preset default >/dev/null
cmake --build --preset default --target kolorix
exec build/kolorix
