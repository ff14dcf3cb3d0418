#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   ./test.sh          the whole run (what CI runs)
#   ./test.sh quick    day-to-day: the plain build and its tests only
set -euo pipefail
cd "$(dirname "$0")"
mode="${1:-full}"
case "$mode" in
  full | quick) ;;
  *) echo "usage: $0 [quick]" >&2; exit 2 ;;
esac
scripts/install-deps.sh test
cmake --preset default
cmake --build --preset default
ctest --preset default
[ "$mode" = quick ] && exit 0
# The folders' libraries include each other only as scripts/layers.txt allows, without a
# cycle; the product code is formatted and clang-tidy clean.
scripts/check-layers.py
scripts/check-style.sh build
# The Debian package: built once from a scratch copy, checked with lintian, installed, run
# and removed.
scripts/package-test.sh
# The Windows build, cross-compiled with MinGW-w64: the zip, then every replay scenario run by
# kolorix-replay.exe under Wine gives the native expected files.
tests/windows/run.sh
# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer; the first error halts.
cmake --preset asan-ubsan
cmake --build --preset asan-ubsan
ctest --preset asan-ubsan
# The fuzz targets (clang, libFuzzer), 30 s each and all at once, from their corpora.
cmake --preset fuzz
cmake --build --preset fuzz
tests/fuzz/run.sh build-fuzz 30
# Random play: 2,000 complete games (a few seconds), checked after each one. A fixed seed
# keeps every test run the same; the README's longer runs pick fresh seeds.
build/kolorix-soak 2000 --seed 20261220
