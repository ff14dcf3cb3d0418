#!/usr/bin/env bash
# An installation into a fresh prefix: exactly the expected files, a desktop entry and
# AppStream metadata that their validators accept, icons of the sizes their folders name,
# and a manual page without formatting warnings.
#
# Usage: installation.sh BUILD_DIR EXPECTED_LIST
# Exit code 77 (skipped) when a validator is missing.
set -euo pipefail
build=$1
expected=$2
for tool in desktop-file-validate appstreamcli identify man; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
listed=$(cd "$prefix" && find . -mindepth 1 \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
# The list names the game in bin/; a build may put it elsewhere (Debian's in games/).
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
diff <(sed "s|^bin/|${bindir:-bin}/|" "$expected" | LC_ALL=C sort) <(echo "$listed") ||
  fail "the installed files differ (< expected, > installed)"
echo "ok: $(echo "$listed" | wc -l) files installed"

desktop-file-validate "$prefix/share/applications/org.kolorix.kolorix.desktop" ||
  fail "desktop-file-validate"
grep -qx 'Exec=kolorix --user-data' "$prefix/share/applications/org.kolorix.kolorix.desktop" ||
  fail "the desktop entry does not start the game with its user data directory"
appstreamcli validate --no-net "$prefix/share/metainfo/org.kolorix.kolorix.metainfo.xml" ||
  fail "appstreamcli validate"
echo "ok: desktop entry and AppStream metadata valid"

# NEWS and the metadata's <releases> name the same releases, the newest the program's own.
news=$(sed -n 's/^Kolorix \([0-9.]*\) (\([0-9-]*\))$/\1 \2/p' "$prefix/share/doc/kolorix/NEWS")
releases=$(grep -o '<release version="[^"]*" date="[^"]*"' \
  "$prefix/share/metainfo/org.kolorix.kolorix.metainfo.xml" | sed 's/[^"]*"\([^"]*\)"[^"]*"\([^"]*\)"/\1 \2/')
[ -n "$news" ] && [ "$news" = "$releases" ] ||
  fail "NEWS lists '$news', the metadata's releases '$releases'"
newest="Kolorix ${news%% *}"
[ "$("$build/kolorix" --version | head -1)" = "$newest" ] || fail "the program is not $newest"
echo "ok: NEWS and the metadata's releases agree"

for png in "$prefix"/share/icons/hicolor/*x*/apps/kolorix.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  [ "$(identify -format '%wx%h' "$png")" = "$size" ] || fail "$png is not $size"
done
echo "ok: icon sizes"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/kolorix.6" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page: $warnings"
echo "ok: manual page"
