#!/usr/bin/env bash
# Builds the web page with the web preset and plays it in the browsers: browser_test.mjs
# (Chromium) or another test of this folder, such as engines_test.mjs (every engine).
#   run_browser_test.sh NATIVE_FONTGEN REPLAY_TOOL NATIVE_ICONS [TEST]
# The page goes to build-web/ as `./run.sh web` builds it; the font generator, the replay
# tool and the icon tool come from the native build that runs this test.
set -euo pipefail
fontgen=$1
replay=$2
icons=$3
test=${4:-browser_test.mjs}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export NODE_PATH=/usr/share/nodejs
cd "$root"
cmake --preset web -DKOLORIX_FONTGEN="$fontgen" -DKOLORIX_ICONS="$icons" >/dev/null
cmake --build --preset web
"$here/site_notice.sh" "$root/build-web"
cd "$here"
if [ ! -d node_modules/playwright-core ] || [ ! -d node_modules/puppeteer-core ]; then
  npm ci --no-audit --no-fund
fi
exec node "$test" --site "$root/build-web" --replay "$replay"
