#!/usr/bin/env bash
# Installs the Debian packages that one use of the project needs, when any is missing:
#   scripts/install-deps.sh game   the desktop game
#   scripts/install-deps.sh web    the browser build and its server
#   scripts/install-deps.sh test   everything the test run needs (the default)
set -euo pipefail
use="${1:-test}"
game=(cmake ninja-build g++ libpng-dev zlib1g-dev libsdl2-dev)
web=(emscripten node-acorn)
test_only=(
  clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils xfonts-base imagemagick matchbox-window-manager chromium
  firefox-esr webkit2gtk-driver libxtst-dev libxdamage-dev
  desktop-file-utils appstream debhelper dpkg-dev fakeroot lintian
  clang-format clang-tidy python3
  g++-mingw-w64-x86-64-posix wine wine64
)
case "$use" in
  game) packages=("${game[@]}") ;;
  web) packages=("${game[@]}" "${web[@]}") ;;
  test) packages=("${game[@]}" "${web[@]}" "${test_only[@]}") ;;
  *) echo "usage: $0 game|web|test" >&2; exit 2 ;;
esac
# Node.js comes from Debian unless one is there already.
if [ "$use" != game ] && ! command -v node >/dev/null; then packages+=(nodejs npm); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The browser tests' drivers come from npm.
if [ "$use" = test ]; then
  web_test="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  if [ ! -d "$web_test/node_modules/playwright-core" ] || [ ! -d "$web_test/node_modules/puppeteer-core" ]; then
    (cd "$web_test" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
