#!/usr/bin/env bash
# The web folder carries what must travel with the program: the licence, the notice with
# the fonts' acknowledgements, the fonts' copyright files, and the complete source it was
# built from.
#   site_notice.sh SITE_DIR
set -euo pipefail
site=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
for file in NOTICE.txt LICENSE.txt HERSHEY-COPYRIGHT.txt CONSOLE-DATA-COPYRIGHT.txt; do
  [ -s "$site/$file" ] || fail "$file is missing from the web folder"
done
grep -q 'The Hershey Fonts were originally created by Dr.' "$site/NOTICE.txt" ||
  fail "NOTICE.txt lacks the Hershey acknowledgement"
grep -q 'GNU GENERAL PUBLIC LICENSE' "$site/LICENSE.txt" || fail "LICENSE.txt is not the GPL"
grep -q 'rel="license" href="NOTICE.txt"' "$site/index.html" || fail "the page does not link its notice"
archives=("$site"/kolorix-*-source.tar.xz)
[ -s "${archives[0]}" ] || fail "no source archive in the web folder"
listed=$(tar tJf "${archives[0]}")
for file in CMakeLists.txt NOTICE LICENSE src/shell/program.cpp apps/web/main.cpp \
  data/fonts/rowmant.jhf; do
  grep -qx "$file" <<<"$listed" || fail "the source archive lacks $file"
done
grep -qE '^(build|obj-)|node_modules/' <<<"$listed" && fail "the source archive holds build trees"
echo "ok: the web folder carries its licence, notice and source"
