#!/usr/bin/env bash
# Builds the Debian source and binary packages from a scratch copy of the source tree (the
# package build runs the quick test suite), checks both with lintian (every tag, pedantic
# and experimental ones too, fails), and runs the installed game's checks
# (debian/tests/installed-game) on the package unpacked into a scratch root. The system's
# own installation, if there is one, is neither touched nor used; no root is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Everything but build trees and the test run's own downloads, as a source package holds it.
mkdir "$work/kolorix"
tar -C . --exclude='./build*' --exclude=./.git --exclude=./tests/web/node_modules -cf - . |
  tar -C "$work/kolorix" -xf -
echo "Building the Debian packages"
# As many build and test jobs as the machine has cores: without the option both run one at a time.
(cd "$work/kolorix" && DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -us -uc >"$work/build.log" 2>&1) ||
  { tail -60 "$work/build.log" >&2; fail "dpkg-buildpackage"; }
deb=$(ls "$work"/kolorix_*.deb)
echo "ok: built $(basename "$deb") and its source package"

status=0
report=$(lintian -I -E --pedantic --fail-on error,warning,info,pedantic,experimental \
  "$work"/kolorix_*.changes 2>&1) || status=$?
report=$(grep -v '^running with root privileges' <<<"$report" || true)
[ -z "$report" ] || echo "$report"
[ "$status" -eq 0 ] && [ -z "$report" ] || fail "lintian reports tags"
echo "ok: lintian reports nothing on the source and the binary package"

root="$work/root"
dpkg-deb -x "$deb" "$root"
KOLORIX_ROOT="$root" debian/tests/installed-game || fail "the installed game's checks"
echo "ok: the package's game passes its installed checks"
