#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
cmake --preset default
cmake --build --preset default
ctest --preset default
# The Debian package: built once from a scratch copy, checked with lintian, installed, run
# and removed.
scripts/package-test.sh
# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer; the first error halts.
cmake --preset asan-ubsan
cmake --build --preset asan-ubsan
ctest --preset asan-ubsan
# The fuzz targets (clang, libFuzzer), 30 s each and all at once, from their corpora.
cmake --preset fuzz
cmake --build --preset fuzz
tests/fuzz/run.sh build-fuzz 30
# Random play: 200 complete games, checked after each one. A fixed seed keeps every test run
# the same; the README's longer runs pick fresh seeds.
build/kolorix-soak 200 --seed 20261220
