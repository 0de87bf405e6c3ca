#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly + WebGL2) into build/web/ and
# prints what a player downloads. With --test it then runs the browser suite
# (tests/web) in headless Chromium.
#
# SDL2, Bullet and SQLite are built once with emscripten from Debian's source
# packages and kept in a cache outside the clone ($XDG_CACHE_HOME/slabway-web),
# in a folder named after the source versions and this script's recipe for them,
# so only the first build pays for them and a changed recipe builds afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

run_tests=false
case "${1:-}" in
  "") ;;
  --test) run_tests=true ;;
  *) echo "usage: scripts/web.sh [--test]" >&2; exit 2 ;;
esac

./scripts/deps.sh --web

cache=${XDG_CACHE_HOME:-$HOME/.cache}/slabway-web
jobs=${SLABWAY_JOBS:-$(nproc)}
src=$cache/src

# Debian's emscripten links through node and needs its acorn module on NODE_PATH.
NODE_PATH=$(dirname "$(dpkg -L node-acorn | grep -m1 '/nodejs/acorn$')")
export NODE_PATH

# The Debian source version of <package> whose upstream version is <upstream>.
source_version() {
  local version
  version=$(apt-cache showsrc "$1" | awk -v up="$2" '$1 == "Version:" && index($2, up) == 1 { print $2; exit }')
  if [ -z "$version" ]; then
    echo "web: Debian has no source package $1 $2 (apt-cache showsrc $1)" >&2
    exit 1
  fi
  echo "$version"
}
sdl_version=$(source_version libsdl2 2.26.5)
bullet_version=$(source_version bullet 3.24)
sqlite_version=$(source_version sqlite3 3.40.1)

# unpack <package> <version>: the source tree in $src/<package>-<version>
unpack() {
  local dir=$src/$1-$2
  [ -f "$dir/.unpacked" ] && return 0
  mkdir -p "$src"
  local upstream=${2#*:}
  upstream=${upstream%-*}
  if ! ls "$src/$1_$upstream".orig.tar.* >/dev/null 2>&1; then
    (cd "$src" && apt-get source -qq --download-only "$1=$2")
  fi
  rm -rf "$dir" && mkdir -p "$dir"
  tar -C "$dir" --strip-components=1 -xf "$(ls "$src/$1_$upstream".orig.tar.* | head -1)"
  touch "$dir/.unpacked"
}

build_libraries() {
  local prefix=$1 work=$1.work
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix/lib" "$prefix/include" "$work"
  unpack libsdl2 "$sdl_version"
  unpack bullet "$bullet_version"
  unpack sqlite3 "$sqlite_version"

  echo "web: building SDL2 $sdl_version (once)"
  emcmake cmake -S "$src/libsdl2-$sdl_version" -B "$work/sdl2" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >"$work/sdl2.log"
  cmake --build "$work/sdl2" -j "$jobs" >>"$work/sdl2.log"
  cmake --install "$work/sdl2" >>"$work/sdl2.log"

  echo "web: building Bullet $bullet_version (once)"
  emcmake cmake -S "$src/bullet-$bullet_version" -B "$work/bullet" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF >"$work/bullet.log"
  cmake --build "$work/bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath >>"$work/bullet.log"
  mkdir -p "$prefix/include/bullet"
  (cd "$src/bullet-$bullet_version/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$work/bullet" \( -name libBulletDynamics.a -o -name libBulletCollision.a -o -name libLinearMath.a \) \
    -exec cp {} "$prefix/lib/" \;

  echo "web: building SQLite $sqlite_version (once)"
  mkdir -p "$work/sqlite"
  (cd "$work/sqlite" && "$src/sqlite3-$sqlite_version/configure" --quiet >/dev/null && make -s sqlite3.c >/dev/null)
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
  cp "$work/sqlite/sqlite3.h" "$prefix/include/"

  # The header-only libraries come from this machine's Debian packages; stb's
  # implementations (a shared library natively) are compiled here.
  for dir in spdlog fmt nlohmann glm stb; do cp -r "/usr/include/$dir" "$prefix/include/"; done
  cat >"$work/stb.c" <<'STB'
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#include <stb_vorbis.h>
STB
  emcc -O2 -I"$prefix/include/stb" -c "$work/stb.c" -o "$work/stb.o"
  emar rcs "$prefix/lib/libstb.a" "$work/stb.o"

  # Only a prefix that got this far counts; an interrupted one is built again.
  rm -rf "$work"
  touch "$prefix/.complete"
}

# The prefix's name carries the source versions and a digest of the recipe above.
recipe=$(declare -f unpack build_libraries | sha256sum | cut -c1-10)
prefix=$cache/prefix-sdl$sdl_version-bullet$bullet_version-sqlite$sqlite_version-$recipe
[ -f "$prefix/.complete" ] || build_libraries "$prefix"

emcmake cmake -S "$root" -B "$root/build/web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSLABWAY_WEB_PREFIX="$prefix" >/dev/null
cmake --build "$root/build/web" -j "$jobs"

total=0
for f in slabway.html slabway.js slabway.wasm slabway.data; do
  size=$(gzip -9c "$root/build/web/$f" | wc -c)
  total=$((total + size))
  printf 'web: %-13s %9d bytes, %9d gzipped\n' "$f" "$(stat -c %s "$root/build/web/$f")" "$size"
done
awk -v t="$total" 'BEGIN { printf "web: download %.2f MB gzipped (target <= 3 MB)\n", t / 1e6 }'

$run_tests || exit 0

# playwright-core drives the machine's Chromium; it is kept in the cache by version.
playwright_version=1.64.1
node_modules=$cache/node-playwright-core-$playwright_version/node_modules
if [ ! -f "$node_modules/playwright-core/package.json" ]; then
  echo "web: installing playwright-core $playwright_version (once)"
  npm install --silent --no-audit --no-fund --no-save --prefix "${node_modules%/node_modules}" \
    "playwright-core@$playwright_version" >/dev/null
fi
mkdir -p "$root/build/web/test-output"
NODE_PATH=$node_modules node "$root/tests/web/browser_test.mjs" "$root/build/web" "$root/build/web/test-output"
