#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly + WebGL2) into build/web/ and
# prints what a player downloads. Then, in headless Chromium:
#   scripts/web.sh --test    the web suite (tests/web): the font cutter, the game in the page, the page as a web app,
#                            recordings replayed between the page and the native game (which it builds)
#   scripts/web.sh --bench   the page's first frame and frame rate (bench/web_page_bench.mjs)
#
# The libraries the engine builds on (SDL2, Bullet, SQLite, FreeType, Ogg and
# Vorbis) are built once with emscripten from Debian's source packages and kept
# in a cache outside the clone ($XDG_CACHE_HOME/slabway-web), each in a folder
# named after its source version and recipe, so only the first build pays.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

then=${1:-}
case "$then" in
  "" | --test | --bench) ;;
  -h | --help) echo "usage: scripts/web.sh [--test | --bench]" >&2; exit 0 ;;
  *) echo "usage: scripts/web.sh [--test | --bench]" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "usage: scripts/web.sh [--test | --bench]" >&2; exit 2; }

./scripts/deps.sh --web

cache=${XDG_CACHE_HOME:-$HOME/.cache}/slabway-web
jobs=${SLABWAY_JOBS:-$(nproc)}
src=$cache/src

# Debian's emscripten links through node and needs its acorn module on NODE_PATH.
NODE_PATH=$(dirname "$(dpkg -L node-acorn | grep -m1 '/nodejs/acorn$')")
export NODE_PATH

tag=web
# source_version, source_tree, library, assemble_prefix and bullet_libraries
source scripts/lib/debian_sources.sh

# The C libraries are made small (-Os, and link-time optimised with the game);
# Bullet, where a frame's physics runs, keeps its release build's -O3.
c_flags() { echo "-Os -flto"; }

# Static, with its emscripten backend: video, events, joysticks (the game
# controllers' rumble), timers and locales. No audio (emscripten's OpenAL plays
# the sounds), 2D renderer, haptic devices, sensors or power; lean (SDL's own
# switch) leaves out the fast paths of its surface blitters, which the game
# never calls (it draws with WebGL).
build_sdl2() {
  emcmake cmake -S "$1" -B "$3" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" \
    -DCMAKE_C_FLAGS="$(c_flags) -DSDL_LEAN_AND_MEAN=1" -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_AUDIO=OFF -DSDL_RENDER=OFF -DSDL_HAPTIC=OFF \
    -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_MISC=OFF
  cmake --build "$3" -j "$jobs"
  cmake --install "$3"
}

build_bullet() {  # single precision, the three libraries the engine links
  emcmake cmake -S "$1" -B "$3" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF
  bullet_libraries "$@"
}

# The amalgamation without the SQL the progress store never runs (lean_sqlite), single-threaded.
build_sqlite() { lean_sqlite "$@" emcc emar $(c_flags) -DSQLITE_THREADSAFE=0; }

build_freetype() {  # the font engine with the modules the game's fonts need (lean_freetype)
  lean_freetype "$@" emcc emar $(c_flags)
}

build_ogg() {  # two files; its CMake cannot size types under emscripten, so the type header is filled in here
  mkdir -p "$2/include/ogg"
  cp "$1/include/ogg/ogg.h" "$1/include/ogg/os_types.h" "$2/include/ogg/"
  sed -e 's/@INCLUDE_INTTYPES_H@/0/; s/@INCLUDE_STDINT_H@/1/; s/@INCLUDE_SYS_TYPES_H@/0/' \
    -e 's/@SIZE16@/int16_t/; s/@USIZE16@/uint16_t/; s/@SIZE32@/int32_t/; s/@USIZE32@/uint32_t/' \
    -e 's/@SIZE64@/int64_t/; s/@USIZE64@/uint64_t/' "$1/include/ogg/config_types.h.in" >"$2/include/ogg/config_types.h"
  for file in bitwise framing; do emcc $(c_flags) -I"$2/include" -c "$1/src/$file.c" -o "$3/$file.o"; done
  emar rcs "$2/lib/libogg.a" "$3/bitwise.o" "$3/framing.o"
}

build_vorbis() {  # against the libogg built above
  local ogg=${library_dirs[-1]}
  emcmake cmake -S "$1" -B "$3" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$(c_flags)" -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DBUILD_TESTING=OFF -DOGG_INCLUDE_DIR="$ogg/include" -DOGG_LIBRARY="$ogg/lib/libogg.a"
  cmake --build "$3" -j "$jobs"
  cmake --install "$3"
}

library libsdl2 2.26.5 build_sdl2 c_flags
library bullet 3.24 build_bullet bullet_libraries
library sqlite3 3.40.1 build_sqlite lean_sqlite c_flags
library freetype 2.12.1 build_freetype lean_freetype c_flags
library libogg 1.3.5 build_ogg c_flags
library libvorbis 1.3.7 build_vorbis c_flags

assemble_prefix emar emcc -O2

emcmake cmake -S "$root" -B "$root/build/web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSLABWAY_WEB_PREFIX="$prefix" >/dev/null
cmake --build "$root/build/web" -j "$jobs"

# What a player downloads: the compressed copies the server sends (web/make_web_app.py).
gz_total=0
br_total=0
for f in slabway.html slabway.js slabway.wasm slabway.data; do
  gz=$(stat -c %s "$root/build/web/$f.gz")
  br=$(stat -c %s "$root/build/web/$f.br")
  gz_total=$((gz_total + gz))
  br_total=$((br_total + br))
  printf 'web: %-13s %9d bytes, %9d gzipped, %9d brotli\n' "$f" "$(stat -c %s "$root/build/web/$f")" "$gz" "$br"
done
awk -v g="$gz_total" -v b="$br_total" \
  'BEGIN { printf "web: download %.2f MB gzipped (target <= 1.5 MB), %.2f MB brotli\n", g / 1e6, b / 1e6 }'

[ -n "$then" ] || exit 0

# playwright-core drives the machine's Chromium; it is kept in the cache by version.
playwright_version=1.64.1
node_dir=$cache/node-playwright-core-$playwright_version
if [ ! -d "$node_dir" ]; then
  echo "web: installing playwright-core $playwright_version (once)"
  rm -rf "$node_dir.work"
  npm install --silent --no-audit --no-fund --no-save --prefix "$node_dir.work" \
    "playwright-core@$playwright_version" >/dev/null
  mv "$node_dir.work" "$node_dir"
fi
node_modules=$node_dir/node_modules
export NODE_PATH=$node_modules
if [ "$then" = --bench ]; then
  exec node "$root/bench/web_page_bench.mjs" "$root/build/web"
fi
mkdir -p "$root/build/web/test-output"
# The replay test plays the page's recordings with the native game and the native game's in the
# page: it needs the native binary of the same sources (./test.sh has just built it).
[ -f "$root/build/release/CMakeCache.txt" ] ||
  cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" -j "$jobs" --target slabway >/dev/null
status=0
/usr/bin/python3 "$root/tests/web/subset_fonts_test.py" || status=1
node "$root/tests/web/browser_test.mjs" "$root/build/web" "$root/build/web/test-output" || status=1
node "$root/tests/web/web_app_test.mjs" "$root/build/web" || status=1
node "$root/tests/web/replay_test.mjs" "$root/build/web" "$root/build/release/slabway" || status=1
exit $status
