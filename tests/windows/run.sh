#!/usr/bin/env bash
# The Windows build, tested under Wine: builds the libraries (once), the game, the replay tool
# and the zip; runs the Hall of Fame's file tests built for Windows, then every replay scenario
# with kolorix-replay.exe, checking that its files equal the native expected ones byte for byte,
# and a picture under a name outside the local code page; last the game itself in a window on
# a virtual X screen (window_under_wine.sh). Needs the native build in build/ (its font
# generator, icon tool, replay tool and replay tests).
#   tests/windows/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/windows-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows
# A Wine prefix of our own beside the build, made once; its server is kept running for the
# whole run so that each program starts in a fraction of a second.
export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
# The first start fills the prefix (and ends with status 2 for its missing 32-bit part).
wine cmd /c exit 0 >/dev/null 2>&1 || [ -d "$WINEPREFIX/drive_c" ]
wine build-windows/halloffame_windows_tests.exe
KOLORIX_REPLAY_COMMAND="wine '$PWD/build-windows/kolorix-replay.exe'" \
  build/replay_tool_tests --gtest_filter='ReplayTool.EveryScenarioGivesItsExpectedFiles'
# A picture's name outside the local code page reaches the file as it stands, with the same
# picture as natively.
root=$PWD
shots=$(mktemp -d)
trap 'wineserver -k || true; rm -rf "$shots"' EXIT
mkdir "$shots/native" "$shots/windows"
(cd "$shots/native" && "$root/build/kolorix-replay" "$root/tests/windows/shot_name.kscript")
(cd "$shots/windows" &&
  wine "$root/build-windows/kolorix-replay.exe" "$root/tests/windows/shot_name.kscript")
cmp "$shots/native/Bild-äß€ЖΩ.png" "$shots/windows/Bild-äß€ЖΩ.png"
echo "ok: a picture under a Unicode name"
tests/windows/window_under_wine.sh build/kolorix build-windows/kolorix.exe build/kolorix_close_window \
  build-windows/end_session.exe
