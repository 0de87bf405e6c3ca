#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly + WebGL2) into build/web/.
#
# SDL2, Bullet and SQLite are built once with emscripten from Debian's source
# packages and kept in a cache outside the clone ($XDG_CACHE_HOME/slabway-web,
# keyed by source version), so only the first build pays for them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

./scripts/deps.sh

cache=${XDG_CACHE_HOME:-$HOME/.cache}/slabway-web
jobs=$(nproc)
sdl_version=2.26.5
bullet_version=3.24
sqlite_version=3.40.1
prefix=$cache/prefix-sdl$sdl_version-bullet$bullet_version-sqlite$sqlite_version
src=$cache/src

# Debian's emscripten links through node and needs its acorn module on NODE_PATH.
NODE_PATH=$(dirname "$(dpkg -L node-acorn | grep -m1 '/nodejs/acorn$')")
export NODE_PATH

fetch_sources() {  # apt-get source needs a deb-src entry for the archive the machine uses
  mkdir -p "$src"
  if ! ls "$src"/libsdl2_"$sdl_version"*.dsc "$src"/bullet_"$bullet_version"*.dsc "$src"/sqlite3_"$sqlite_version"*.dsc >/dev/null 2>&1; then
    (cd "$src" && apt-get source -qq --download-only libsdl2="$sdl_version*" bullet="$bullet_version*" sqlite3="$sqlite_version*")
  fi
  [ -d "$src/SDL2-$sdl_version" ] || tar -C "$src" -xf "$src"/libsdl2_"$sdl_version"*.orig.tar.*
  [ -d "$src/bullet3-$bullet_version" ] || tar -C "$src" -xf "$src"/bullet_"$bullet_version"*.orig.tar.*
  [ -d "$src/sqlite3-$sqlite_version" ] || tar -C "$src" -xf "$src"/sqlite3_"$sqlite_version".orig.tar.*
}

build_libraries() {
  [ -f "$prefix/.complete" ] && return 0
  fetch_sources
  mkdir -p "$prefix/lib" "$prefix/include"

  echo "web: building SDL2 $sdl_version (once)"
  emcmake cmake -S "$src/SDL2-$sdl_version" -B "$cache/build-sdl2" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
  cmake --build "$cache/build-sdl2" -j "$jobs" >/dev/null
  cmake --install "$cache/build-sdl2" >/dev/null

  echo "web: building Bullet $bullet_version (once)"
  emcmake cmake -S "$src/bullet3-$bullet_version" -B "$cache/build-bullet" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON >/dev/null
  cmake --build "$cache/build-bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath >/dev/null
  mkdir -p "$prefix/include/bullet"
  (cd "$src/bullet3-$bullet_version/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$cache/build-bullet" -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' -o -name 'libLinearMath.a' |
    xargs -I{} cp {} "$prefix/lib/"

  echo "web: building SQLite $sqlite_version (once)"
  mkdir -p "$cache/build-sqlite"
  (cd "$cache/build-sqlite" && "$src/sqlite3-$sqlite_version/configure" --quiet >/dev/null && make -s sqlite3.c >/dev/null)
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c "$cache/build-sqlite/sqlite3.c" -o "$cache/build-sqlite/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$cache/build-sqlite/sqlite3.o"
  cp "$cache/build-sqlite/sqlite3.h" "$prefix/include/"

  # The header-only libraries come from this machine's Debian packages; stb's
  # implementations (a shared library natively) are compiled here.
  for dir in spdlog fmt nlohmann glm stb; do cp -r "/usr/include/$dir" "$prefix/include/"; done
  mkdir -p "$cache/build-stb"
  cat >"$cache/build-stb/stb.c" <<'STB'
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#include <stb_vorbis.h>
STB
  emcc -O2 -I"$prefix/include/stb" -c "$cache/build-stb/stb.c" -o "$cache/build-stb/stb.o"
  emar rcs "$prefix/lib/libstb.a" "$cache/build-stb/stb.o"

  touch "$prefix/.complete"
}

build_libraries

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
