#!/usr/bin/env bash
# Builds the libraries the Windows game links against (SDL2, libpng, zlib) from Debian's own
# source packages, and GoogleTest for its tests, cross-compiled for x86_64-w64-mingw32, into
# DEPS (build-windows/deps by default). Runs once: a finished prefix is kept and later runs return at once.
#   scripts/windows-deps.sh [DEPS]
# The source index is fetched into DEPS/apt with a deb-src line of its own, given to apt on
# the command line, so the system's sources and lists stay untouched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$(realpath -m "${1:-$root/build-windows/deps}")"
prefix="$deps/prefix"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
[ -f "$prefix/.complete" ] && exit 0
mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/src"

# The archive and suite the machine already uses, as a source line.
archive="$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)"
suite="$(sed -n 's/^Suites: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)"
if [ -z "$archive" ] && [ -f /etc/apt/sources.list ]; then
  read -r archive suite < <(awk '$1 == "deb" && $2 !~ /^\[/ {print $2, $3; exit}' /etc/apt/sources.list)
fi
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${archive:-http://deb.debian.org/debian} ${suite:-bookworm} main" \
  > "$deps/apt/sources.list"
apt_options=(
  -o "Dir::Etc::SourceList=$deps/apt/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
  -o "Dir::State::Lists=$deps/apt/lists" -o "Dir::Cache=$deps/apt/cache"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "APT::Sandbox::User=root"
)
apt-get "${apt_options[@]}" update -qq
cd "$deps/src"
for package in zlib libpng1.6 libsdl2; do
  ls -d "$package"-*/ >/dev/null 2>&1 || apt-get "${apt_options[@]}" source -qq "$package"
done
source_of() { ls -d "$deps/src/$1"-*/ | head -1; }

configure() {  # configure NAME SOURCE cmake-options...
  local name="$1" source="$2"
  shift 2
  cmake -S "$source" -B "$deps/build/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" \
    > "$deps/build-$name.log"
}
build() {  # build NAME SOURCE cmake-options...
  configure "$@"
  cmake --build "$deps/build/$1" >> "$deps/build-$1.log"
  cmake --install "$deps/build/$1" >> "$deps/build-$1.log"
}
# zlib: the static library alone (Debian's source leaves out the DLL's resource files).
zlib_source="$(source_of zlib)"
configure zlib "$zlib_source"
cmake --build "$deps/build/zlib" --target zlibstatic >> "$deps/build-zlib.log"
mkdir -p "$prefix/include" "$prefix/lib"
cp "$zlib_source/zlib.h" "$deps/build/zlib/zconf.h" "$prefix/include/"
cp "$deps/build/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
build libpng "$(source_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
# Only what the game uses: a window's surface (no renderer, no OpenGL), its events and
# timers, and sound.
build sdl2 "$(source_of libsdl2)" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
  -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_JOYSTICK=OFF \
  -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF
# GoogleTest, from the sources Debian's libgtest-dev ships, for the Windows test program.
build googletest /usr/src/googletest -Dgtest_disable_pthreads=ON
# The licences that travel with the game.
mkdir -p "$prefix/share/licenses/kolorix"
cp "$zlib_source/LICENSE" "$prefix/share/licenses/kolorix/zlib-LICENSE.txt"
cp "$(source_of libpng1.6)/LICENSE" "$prefix/share/licenses/kolorix/libpng-LICENSE.txt"
cp "$(source_of libsdl2)/LICENSE.txt" "$prefix/share/licenses/kolorix/SDL2-LICENSE.txt"
touch "$prefix/.complete"
