#!/usr/bin/env bash
# A distribution's layout: this source configured with BINDIR=games and DATADIR=share/games,
# built and installed into a temporary prefix, gives a game that plays there and from a moved
# copy of the prefix; the metainfo and the desktop entry pass their validators.
#   distribution_layout.sh <source folder> <work folder>
# The build goes in the work folder, the prefix in a temporary folder outside any build tree (a
# build folder's assets/ link above the prefix would hide a wrong path to the installed assets).
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: distribution_layout.sh <source folder> <work folder>" >&2; exit 2; }
src=$1
work=$2
jobs=${SLABWAY_JOBS:-$(( $(nproc) > 1 ? $(nproc) / 2 : 1 ))}
mkdir -p "$work"
install=$(mktemp -d)
trap 'rm -rf "$install"' EXIT
mkdir -p "$install/elsewhere"

cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_BINDIR=games \
  -DCMAKE_INSTALL_DATADIR=share/games -DSLABWAY_TESTS=OFF -DSLABWAY_BENCH=OFF -DSLABWAY_TOOLS=OFF >"$work/configure.log"
cmake --build "$work/build" -j "$jobs" --target slabway slabway_man_page >"$work/build.log" 2>&1 ||
  { tail -30 "$work/build.log"; exit 1; }
cmake --install "$work/build" --prefix "$install/prefix" >"$work/install.log"

status=0
fail() { echo "FAIL: $*"; status=1; }
for file in games/slabway share/games/slabway/assets/Scenes/Main.json share/applications/org.slabway.Slabway.desktop \
  share/metainfo/org.slabway.Slabway.metainfo.xml share/icons/hicolor/48x48/apps/slabway.png \
  share/icons/hicolor/256x256/apps/slabway.png share/icons/hicolor/scalable/apps/slabway.svg \
  share/man/man6/slabway.6 share/doc/slabway/LICENSE share/doc/slabway/THIRD_PARTY_NOTICES.txt \
  share/doc/slabway/README.md share/doc/slabway/CHANGELOG.md; do
  [ -f "$install/prefix/$file" ] || fail "not installed: $file"
done
appstreamcli validate --no-net "$install/prefix/share/metainfo/org.slabway.Slabway.metainfo.xml" || fail "appstreamcli validate"
desktop-file-validate "$install/prefix/share/applications/org.slabway.Slabway.desktop" || fail "desktop-file-validate"
version=$("$install/prefix/games/slabway" --version)
grep -q "<release version=\"${version#slabway }\"" "$install/prefix/share/metainfo/org.slabway.Slabway.metainfo.xml" ||
  fail "the metainfo's release is not the game's $version"

play() {  # play <binary> <what>
  local log=$install/$2.log
  if (cd "$install/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 300 "$1" --headless --autoplay --runs 1 --mute \
    --seed 3 --data-dir "data-$2") >"$log" 2>&1 && grep -q '^run 1: ' "$log"; then
    echo "$2: $(grep '^run 1: ' "$log")"
  else
    fail "$2 did not play a run:"
    tail -5 "$log"
  fi
}
play "$install/prefix/games/slabway" prefix
mv "$install/prefix" "$install/moved"
play "$install/moved/games/slabway" moved
exit $status
