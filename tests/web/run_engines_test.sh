#!/usr/bin/env bash
# Builds the web page with the web preset (as the browser test does) and plays it in Chromium,
# Firefox ESR and WebKitGTK through one driver layer.
#   run_engines_test.sh NATIVE_FONTGEN REPLAY_TOOL NATIVE_ICONS
set -euo pipefail
fontgen=$1
replay=$2
icons=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export NODE_PATH=/usr/share/nodejs
cd "$root"
cmake --preset web -DKOLORIX_FONTGEN="$fontgen" -DKOLORIX_ICONS="$icons" >/dev/null
cmake --build --preset web
cd "$here"
if [ ! -d node_modules/playwright-core ] || [ ! -d node_modules/puppeteer-core ]; then
  npm ci --no-audit --no-fund
fi
exec node engines_test.mjs --site "$root/build-web" --replay "$replay"
