#!/usr/bin/env bash
# Writes THIRD_PARTY_NOTICES.txt: every library and font the game's builds carry (linked in,
# compiled in from headers, or shipped beside the binary by scripts/package.sh), each with its
# copyright and licence as its Debian package states them (/usr/share/doc/<package>/copyright),
# the licence texts those refer to, the source offer for OpenAL Soft (LGPL) and a note on the
# fonts, which the package and the browser build ship cut down.
#
#   scripts/notices.sh           rewrite THIRD_PARTY_NOTICES.txt from this machine's packages
#   scripts/notices.sh --check   exit 1 when the committed file differs from what it would write
#
# Run it when a dependency is added to or dropped from scripts/deps.sh or a build.
set -euo pipefail

source "$(dirname "$0")/lib/check_argument.sh"
check_argument "usage: scripts/notices.sh [--check]" "$@"
cd "$(dirname "$0")/.."

# name | how the game carries it | the Debian binary package whose copyright file states its licence
dependencies=(
  "SDL2|window, input and events; linked in (the package: built from source, static)|libsdl2-2.0-0"
  "Bullet Physics|rigid-body physics; linked in|libbullet3.24"
  "SQLite|the progress store; linked in|libsqlite3-0"
  "FreeType|font rendering; linked in|libfreetype6"
  "Ogg|sound files; linked in|libogg0"
  "Vorbis|sound files; linked in|libvorbis0a"
  "OpenAL Soft|sound output; a shared library (the package: lib/libopenal.so.1, unmodified)|libopenal1"
  "sndio|needed by OpenAL Soft; a shared library (the package: lib/)|libsndio7.0"
  "libbsd|needed by sndio; a shared library (the package: lib/)|libbsd0"
  "libmd|needed by libbsd; a shared library (the package: lib/)|libmd0"
  "stb_image|PNG decoding; linked in|libstb0"
  "spdlog|logging; compiled in from its headers|libspdlog1.10"
  "fmt|text formatting; compiled in from its headers|libfmt9"
  "nlohmann/json|JSON; compiled in from its headers|nlohmann-json3-dev"
  "GLM|vector maths; compiled in from its headers|libglm-dev"
  "OpenSSL|https for the online services; linked in only by builds with TLS (scripts/package.sh --tls)|libssl3"
  "DejaVu Sans|the game's font (assets/Fonts/DejaVuSans.ttf)|fonts-dejavu-core"
  "WenQuanYi Micro Hei|the game's Chinese font (assets/Fonts/WenQuanYiMicroHei.ttc)|fonts-wqy-microhei"
)
# Licence texts the copyright files name by reference to /usr/share/common-licenses.
referenced_licences=(LGPL-2.1 GPL-2 Apache-2.0)

write() {
  echo "Slabway: third-party notices"
  echo "============================"
  echo
  echo "Slabway itself is under the MIT licence (LICENSE). Its builds carry the following"
  echo "libraries and fonts, each under its own licence, given in full below as its Debian"
  echo "package states it."
  echo
  local entry name how package
  for entry in "${dependencies[@]}"; do
    IFS='|' read -r name how package <<<"$entry"
    printf -- '- %s %s: %s\n' "$name" "$(dpkg-query -W -f='${source:Version}' "$package")" "$how"
  done
  cat <<'TEXT'

The fonts
---------
The assets carry DejaVu Sans and WenQuanYi Micro Hei whole. The release package and the
browser build carry both cut down by fontTools' subsetter to the characters the game's texts
use (web/subset_fonts.py): a modified version of each font, under the licence of the font it
comes from (below), with the font's names kept. The whole fonts are in assets/Fonts of the
source.

OpenAL Soft: the source
-----------------------
OpenAL Soft is under the GNU Library General Public License, version 2 or later (its text is
below, as LGPL-2.1). The release package ships it as the unmodified shared library
lib/libopenal.so.1, which the game loads at start; you may replace that file with your own build
of OpenAL Soft. Its complete source, of exactly the version shipped, is Debian's source package
TEXT
  echo "openal-soft $(dpkg-query -W -f='${source:Version}' libopenal1) (\`apt-get source openal-soft=$(dpkg-query -W -f='${source:Version}' libopenal1)\`,"
  cat <<'TEXT'
or from https://snapshot.debian.org/package/openal-soft/). For three years from the day you
received a copy of the package, the Slabway developers will also send that source to anyone who
asks, for no more than the cost of sending it. The same holds for sndio, libbsd and libmd.
TEXT
  for entry in "${dependencies[@]}"; do
    IFS='|' read -r name how package <<<"$entry"
    echo
    echo "================================================================================"
    echo "$name (Debian package $package)"
    echo "================================================================================"
    cat "/usr/share/doc/$package/copyright"
  done
  local licence
  for licence in "${referenced_licences[@]}"; do
    echo
    echo "================================================================================"
    echo "The licence text $licence (as /usr/share/common-licenses/$licence refers to it above)"
    echo "================================================================================"
    cat "/usr/share/common-licenses/$licence"
  done
}

out=THIRD_PARTY_NOTICES.txt
if $check; then
  if ! diff -q <(write) "$out" >/dev/null; then
    echo "notices: $out is not what scripts/notices.sh writes from this machine's packages; run it" >&2
    exit 1
  fi
  exit 0
fi
write >"$out"
echo "notices: wrote $out ($(wc -l <"$out") lines)"
