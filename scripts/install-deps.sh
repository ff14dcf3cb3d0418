#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev zlib1g-dev
  libsdl2-dev hershey-fonts-data
  xvfb xauth xdotool imagemagick matchbox-window-manager
  emscripten node-acorn chromium
)
# The browser test's driver comes from npm; Node.js itself from Debian unless one is there.
command -v node >/dev/null || packages+=(nodejs npm)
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
web_test="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
if [ ! -d "$web_test/node_modules/playwright-core" ]; then
  (cd "$web_test" && npm ci --no-audit --no-fund --loglevel=error)
fi
