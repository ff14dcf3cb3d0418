#!/usr/bin/env bash
# Builds the Debian package from a scratch copy of the source tree, checks it with lintian
# (an error fails), installs it, runs the installed game and removes it again, checking
# that nothing of it is left. Needs root for the installation (through sudo otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
work=$(mktemp -d)
installed=0
# Whatever ends the script, an installation of ours is not left behind for the next run.
cleanup() {
  [ "$installed" -eq 0 ] || $sudo dpkg --purge kolorix >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Everything but build trees and the test run's own downloads, as a source package holds it.
mkdir "$work/kolorix"
tar -C . --exclude='./build*' --exclude=./.git --exclude=./tests/web/node_modules -cf - . |
  tar -C "$work/kolorix" -xf -
echo "Building the Debian package"
(cd "$work/kolorix" && dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) ||
  { tail -40 "$work/build.log" >&2; fail "dpkg-buildpackage"; }
deb=$(ls "$work"/kolorix_*.deb)
echo "ok: built $(basename "$deb")"

status=0
report=$(lintian --fail-on error "$work"/kolorix_*.changes 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || fail "lintian reports errors"
echo "ok: lintian reports no errors"

if dpkg-query -W -f='${Status}' kolorix 2>/dev/null | grep -q "install ok installed"; then
  fail "a kolorix package is installed already; remove it first"
fi
installed=1
$sudo dpkg -i "$deb" >/dev/null
files=$(dpkg-query -L kolorix)
version=$(/usr/games/kolorix --version | head -1)
[ "$version" = "Kolorix 1.1" ] || fail "kolorix --version: $version"
if command -v man >/dev/null; then
  man -w 6 kolorix >/dev/null || fail "man 6 kolorix"
fi
echo "ok: installed, kolorix --version says $version"
$sudo dpkg --purge kolorix >/dev/null
installed=0
while read -r file; do
  [ -d "$file" ] || [ ! -e "$file" ] || fail "$file is left after removing the package"
done <<<"$files"
echo "ok: removed cleanly"
