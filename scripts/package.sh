#!/usr/bin/env bash
# Builds the self-contained release package and prints its size:
#   scripts/package.sh [--tls] [OUT]     (OUT defaults to build/package)
#
# It first runs scripts/deps.sh --package, which installs with apt-get what is
# missing (tcl, fonttools, vorbis-tools, zopfli, sndio's library) and, when the
# machine has none, adds a deb-src entry for its Debian archive (as root, or with
# password-less sudo; otherwise it prints the command).
#
# OUT/slabway/ (and OUT/slabway-VERSION-linux-ARCH.tar.xz, VERSION from CMakeLists.txt)
# holds the game, its assets, its README, CHANGELOG, LICENSE and third-party
# notices, a desktop entry and an icon, and what it needs beyond the C/C++ runtime,
# GL/EGL and the sound and window systems:
#   - SDL2, Bullet, SQLite, FreeType, Ogg and Vorbis built from Debian's source
#     packages as small static libraries with only what the game uses (the
#     recipes below), kept in a cache outside the clone
#     ($XDG_CACHE_HOME/slabway-package), each once per source version and recipe;
#   - spdlog and fmt compiled in from their headers;
#   - OpenAL Soft and the libraries it needs in lib/, found through the binary's
#     run path ($ORIGIN/lib): Debian ships it shared only, and its source package
#     cannot be fetched;
#   - link-time optimisation, unused sections dropped, symbols stripped;
#   - the sounds as Ogg Vorbis and the fonts cut to the game's characters (as the
#     browser build has them), the sprites recompressed losslessly, the JSON
#     without its white space.
# The same source gives the same bytes: the archive's files are sorted, owned by
# root and dated from the last commit (SOURCE_DATE_EPOCH, which the font subsetter
# reads too), and every step in between writes the same output for the same input.
# Without --tls the online services reach http:// servers only; --tls links
# OpenSSL in for https://. The package is then unpacked in an empty folder and,
# with no display, plays a run headless, one with sound (OpenAL's null output),
# and draws a frame offscreen (OUT/screenshot.png).
set -euo pipefail

usage() { echo "usage: scripts/package.sh [--tls] [OUT]" >&2; }
tls=false
case "${1:-}" in
  -h | --help) usage; exit 0 ;;
  --tls) tls=true; shift ;;
esac
case "${1:-}" in -*) usage; exit 2 ;; esac
[ $# -le 1 ] || { usage; exit 2; }
out=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/.."
root=$PWD
out=${out:-$root/build/package}

./scripts/deps.sh --package

tag=package
cache=${XDG_CACHE_HOME:-$HOME/.cache}/slabway-package
src=$cache/src
jobs=${SLABWAY_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}
# source_version, source_tree, library, assemble_prefix and bullet_libraries
source scripts/lib/debian_sources.sh

# Every library is static, each function and datum in a section of its own so
# that the game's link drops what it does not call, and link-time optimised with
# the game (gcc-ar keeps the archives' LTO symbols readable). The C libraries are
# made small (-Os) and have no unwind tables: nothing throws through them (the
# game's callbacks they call, Vorbis's reads from memory, throw nothing). Where
# the game spends its time, Bullet and the game itself, -O2: at -Os a headless
# run took twice as long.
lto_flags() { echo "-ffunction-sections -fdata-sections -flto=auto"; }
c_flags() { echo "-Os $(lto_flags) -fno-asynchronous-unwind-tables -fno-unwind-tables"; }
package_cmake() {  # package_cmake <source> <build dir> <install dir> <C++ -O level> [cmake options...]
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$3" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$(c_flags)" -DCMAKE_CXX_FLAGS="$4 $(lto_flags)" \
    -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
    -DCMAKE_AR="$(command -v gcc-ar)" -DCMAKE_RANLIB="$(command -v gcc-ranlib)" -DCMAKE_POLICY_DEFAULT_CMP0069=NEW \
    "${@:5}"
}

# Video (X11 and Wayland, both loaded when the game starts, and offscreen), events,
# joysticks for the game controllers' rumble, timers, threads, locales. No audio
# (OpenAL plays the sounds), no 2D renderer, haptic devices, sensors or HIDAPI.
build_sdl2() {
  package_cmake "$1" "$3" "$2" -Os -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_AUDIO=OFF -DSDL_RENDER=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_MISC=OFF \
    -DSDL_DUMMYVIDEO=OFF -DSDL_KMSDRM=OFF -DSDL_RPI=OFF -DSDL_VIVANTE=OFF -DSDL_VULKAN=OFF -DSDL_DIRECTFB=OFF \
    -DSDL_WAYLAND_QT_TOUCH=OFF -DSDL_X11_XDBE=OFF -DSDL_X11_XSHAPE=OFF -DSDL_X11_XSCRNSAVER=OFF \
    -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_LIBSAMPLERATE=OFF -DSDL_CCACHE=OFF | tee "$3/configure.log"
  # SDL leaves out a video driver whose headers are missing; the package needs both.
  grep -qE '^-- +SDL_X11 +\(Wanted: ON\): ON' "$3/configure.log"
  grep -qE '^-- +SDL_WAYLAND +\(Wanted: ON\): ON' "$3/configure.log"
  cmake --build "$3" -j "$jobs"
  cmake --install "$3"
}

build_bullet() {  # single precision, the three libraries the engine links
  package_cmake "$1" "$3" "$2" -O2 -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
  bullet_libraries "$@"
}

# The amalgamation without the SQL the progress store never runs (lean_sqlite).
build_sqlite() { lean_sqlite "$@" gcc gcc-ar $(c_flags); }

# The font engine with the modules the game's fonts need (lean_freetype).
build_freetype() { lean_freetype "$@" gcc gcc-ar $(c_flags); }

build_ogg() {
  package_cmake "$1" "$3" "$2" -Os -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
  cmake --build "$3" -j "$jobs"
  cmake --install "$3"
}

build_vorbis() {  # against the libogg built above; the game only decodes
  local ogg=${library_dirs[-1]}
  package_cmake "$1" "$3" "$2" -Os -DBUILD_TESTING=OFF -DOGG_INCLUDE_DIR="$ogg/include" -DOGG_LIBRARY="$ogg/lib/libogg.a"
  cmake --build "$3" -j "$jobs" --target vorbis vorbisfile
  cp "$3"/lib/libvorbis.a "$3"/lib/libvorbisfile.a "$2/lib/"
  cp -r "$1/include/vorbis" "$2/include/"
}

library libsdl2 2.26.5 build_sdl2 lto_flags c_flags package_cmake
library bullet 3.24 build_bullet lto_flags c_flags package_cmake bullet_libraries
library sqlite3 3.40.1 build_sqlite lean_sqlite lto_flags c_flags
library freetype 2.12.1 build_freetype lean_freetype lto_flags c_flags
library libogg 1.3.5 build_ogg lto_flags c_flags package_cmake
library libvorbis 1.3.7 build_vorbis lto_flags c_flags package_cmake
assemble_prefix gcc-ar gcc $(c_flags)
echo "package: the libraries are in $prefix"

# Every date the package's files carry is the last commit's (a source without git: 2027-01-01).
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 1798761600)}

# The game, against that prefix (LTO and the link's settings: cmake/Package.cmake).
build=$out/build
tls_option=OFF
$tls && tls_option=ON
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DSLABWAY_PACKAGE_PREFIX="$prefix" \
  -DSLABWAY_PACKAGE_TLS=$tls_option >/dev/null
cmake --build "$build" -j "$jobs" --target slabway >"$build/build.log" 2>&1 || { tail -30 "$build/build.log"; exit 1; }

# What a player's machine is expected to have: the C and C++ runtime, GL/EGL, and
# ALSA's library (the sound system OpenAL's outputs talk to). Everything else the
# binary loads goes into lib/.
system_library() {
  case "$1" in
    libc.so.* | libm.so.* | libdl.so.* | libpthread.so.* | librt.so.* | libstdc++.so.* | libgcc_s.so.* | \
      libEGL.so.* | libGL.so.* | libasound.so.*) return 0 ;;
  esac
  return 1
}
needed() { readelf -d "$1" | sed -n 's/.*Shared library: \[\(.*\)\].*/\1/p'; }
# bundle <ELF file>: copies each library it needs that is not a system one into lib/, and theirs,
# from where this machine's loader finds them for the binary.
bundle() {
  local lib
  for lib in $(needed "$1"); do
    system_library "$lib" || [ -f "$stage/lib/$lib" ] || {
      cp -L "$(ldd "$build/slabway" | awk -v l="$lib" '$1 == l && $2 == "=>" { print $3 }')" "$stage/lib/$lib"
      bundle "$stage/lib/$lib"
    }
  done
}

version=$("$build/slabway" --version)
version=${version#slabway }
archive=slabway-$version-linux-$(uname -m).tar.xz
stage=$out/slabway
rm -rf "$stage" "$out"/slabway*.tar.xz
mkdir -p "$stage/lib"
cp "$build/slabway" "$stage/"
bundle "$stage/slabway"
# What a player or a distributor reads first, and what a desktop needs to show the game.
cp "$root/README.md" "$root/CHANGELOG.md" "$root/LICENSE" "$root/THIRD_PARTY_NOTICES.txt" \
  "$root/packaging/org.slabway.Slabway.desktop" "$stage/"
cp "$root/assets/Sprite/Icon.png" "$stage/slabway.png"

# The assets: the sounds as Ogg and the fonts cut (made by the build, as for the
# browser), the sprites recompressed losslessly, the JSON without white space.
cp -r "$root/assets" "$stage/assets"
find "$stage/assets" -name '*.wav' -delete
cp -r "$build/trimmed-assets/." "$stage/assets/"
find "$stage/assets" -name '*.png' -print0 | xargs -0 -P "$jobs" -I{} zopflipng -y {} {} >/dev/null
python3 - "$stage/assets" <<'PY'
import json, pathlib, re, sys
# Strings are kept as they are written, every other token too; only the white space between goes.
token = re.compile(r'"(?:[^"\\]|\\.)*"|[^\s"]+|\s+')
for path in pathlib.Path(sys.argv[1]).rglob("*.json"):
    text = path.read_text(encoding="utf-8")
    small = "".join(t for t in token.findall(text) if not t.isspace())
    if json.loads(small) != json.loads(text):
        sys.exit(f"package: {path}: minifying changed what it says")
    path.write_text(small, encoding="utf-8")
PY
# The same bytes from the same source: sorted names, fixed owners, modes and dates, no
# extended headers with the packing time.
(cd "$out" && find slabway -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} + &&
  tar --sort=name --owner=0 --group=0 --numeric-owner --mode='u+rwX,go=rX' --mtime="@$SOURCE_DATE_EPOCH" \
    --format=gnu -cf - slabway | xz -9e --threads=1 >"$archive")

# Unpacked in an empty folder, with no display, the package plays a run headless,
# then one with sound (OpenAL's null output), and draws a frame offscreen.
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
tar -C "$check" -xJf "$out/$archive"
game=$check/slabway/slabway
play() {  # play <log> <arguments...>
  local log=$1
  shift
  (cd "$check" && env -u DISPLAY -u WAYLAND_DISPLAY "$@") >"$log" 2>&1 || { echo "package: failed: $*" >&2; cat "$log" >&2; exit 1; }
}
play "$check/headless.txt" "$game" --headless --autoplay --runs 1 --mute --seed 3 --data-dir "$check/data"
grep -q '^run 1: ' "$check/headless.txt" || { cat "$check/headless.txt" >&2; exit 1; }
play "$check/sound.txt" env ALSOFT_DRIVERS=null "$game" --headless --autoplay --runs 1 --seed 3 --data-dir "$check/sound"
grep -q '^run 1: ' "$check/sound.txt" || { cat "$check/sound.txt" >&2; exit 1; }
play "$check/shot.txt" env SDL_VIDEODRIVER=offscreen "$game" --screenshot "$out/screenshot.png" --at 9 --autoplay \
  --seed 3 --data-dir "$check/shot"

bytes() { du -sb "$@" | awk '{ s += $1 } END { print s }'; }
mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB", b / 1e6 }'; }
binary=$(bytes "$stage/slabway")
libraries=$(bytes "$stage/lib")
fonts=$(bytes "$stage/assets/Fonts")
assets=$(( $(bytes "$stage/assets") - fonts ))
total=$(( binary + libraries + assets + fonts ))
packed=$(bytes "$out/$archive")
echo "package: $stage (https: $tls)"
printf '  %-28s %9d bytes  %s\n' "binary" "$binary" "$(mb "$binary")" \
  "libraries (lib/: $(ls "$stage/lib" | paste -sd ' '))" "$libraries" "$(mb "$libraries")" \
  "assets without the fonts" "$assets" "$(mb "$assets")" "fonts" "$fonts" "$(mb "$fonts")" \
  "unpacked, all of it" "$total" "$(mb "$total")" "packed ($archive)" "$packed" "$(mb "$packed")"
system_needs=$(for f in "$stage/slabway" "$stage"/lib/*; do needed "$f"; done | sort -u | while read -r lib; do
  [ -f "$stage/lib/$lib" ] || echo "$lib"; done | paste -sd ' ')
echo "  needs: $system_needs"
echo "  unpacked in an empty folder: $(grep '^run 1: ' "$check/headless.txt")"
echo "  with sound (OpenAL's null output): $(grep '^run 1: ' "$check/sound.txt")"
echo "  offscreen: $(grep '^slabway: wrote' "$check/shot.txt")"
if [ "$total" -le 6000000 ]; then verdict=met; else verdict=MISSED; fi
echo "target: <= 6 MB unpacked: $verdict ($(mb "$total"))"

# Where the rest is, for the next step down.
sprites=$(bytes "$stage/assets/Sprite")
sounds=$(bytes "$stage/assets/Sounds")
json=$(find "$stage/assets" -name '*.json' -print0 | du -cb --files0-from=- | tail -1 | cut -f1)
json_packed=$(find "$stage/assets" -name '*.json' -print0 | xargs -0 cat | xz -9e | wc -c)
echo "  the assets: sprites $(mb "$sprites"), templates and tables (JSON) $(mb "$json") ($(mb "$json_packed") as xz)," \
  "sounds $(mb "$sounds")"
echo "3 MB would take $(mb $((total - 3000000))) less: OpenAL Soft linked in statically with only the outputs the game" \
  "uses in place of lib/ ($(mb "$libraries")), the templates read compressed, and the binary ($(mb "$binary")) made" \
  "smaller at a cost (docs/ARCHITECTURE.md: the release package)"
