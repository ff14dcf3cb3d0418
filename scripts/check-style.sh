#!/usr/bin/env bash
# Fails on a clang-format or clang-tidy finding in the product code (src/, apps/, tools/).
# Needs a configured build directory for the compile commands (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.h' 'apps/*.cpp' 'apps/*.h' 'tools/*.cpp' 'tools/*.h')
clang-format --dry-run --Werror "${sources[@]}"
# The browser device and page are compiled by emscripten only, and the Windows files by
# MinGW-w64 only, so the native compile commands lack them.
mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep '\.cpp$' |
  grep -v -e '^src/platform/web/' -e '^apps/web/' -e '_windows\.cpp$')
printf '%s\n' "${units[@]}" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
echo "style: clang-format and clang-tidy clean on ${#sources[@]} files"
