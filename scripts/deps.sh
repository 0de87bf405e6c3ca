#!/usr/bin/env bash
# Installs the Debian packages Slabway needs, only those that are missing.
# Safe to run on every build: it does nothing when everything is there.
#
#   scripts/deps.sh             what the native game, its tests and tools need
#   scripts/deps.sh --web       and what the browser build and its tests need
#                               (scripts/web.sh): emscripten, Chromium, the tools
#                               that trim the page's assets, and a deb-src entry so
#                               that apt-get source can fetch the libraries' sources
#   scripts/deps.sh --package   and what the release package needs (scripts/package.sh):
#                               the tools that trim its assets, and the deb-src entry
#   scripts/deps.sh --fuzz      and what the fuzz build needs (scripts/fuzz.sh): the
#                               deb-src entry for the decoders' sources
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libspdlog-dev libfmt-dev nlohmann-json3-dev libglm-dev libstb-dev
  libsqlite3-dev sqlite3
  libbullet-dev
  libsdl2-dev libegl-dev libgl-dev libgles-dev libegl1-mesa-dev libgl1-mesa-dri
  libopenal-dev libvorbis-dev libfreetype-dev
  libcpp-httplib-dev libssl-dev
  fonts-dejavu-core fonts-wqy-microhei  # for tools/make_sprites; the game ships its fonts in assets/
  xvfb xauth
  help2man                          # the man page, made from --help
  appstream desktop-file-utils      # the suite validates the installed metainfo and desktop entry
  clang-format                      # the suite checks the sources' format
  python3-matplotlib  # tools/balance and tools/report draw their plots with it
)

web=false
package=false
fuzz=false
case "${1:-}" in
  "") ;;
  --web) web=true ;;
  --package) package=true ;;
  --fuzz) fuzz=true ;;
  -h | --help) echo "usage: scripts/deps.sh [--web | --package | --fuzz]" >&2; exit 0 ;;
  *) echo "usage: scripts/deps.sh [--web | --package | --fuzz]" >&2; exit 2 ;;
esac

if $web; then
  # emscripten links through node with Debian's acorn module; tcl makes SQLite's
  # amalgamation; fonttools subsets the fonts; vorbis-tools encodes the sounds;
  # pngquant and zopfli make the sprites smaller; zopfli and brotli compress the
  # page's files for the server; ninja builds the page.
  packages+=(emscripten node-acorn chromium tcl fonttools vorbis-tools pngquant zopfli brotli ninja-build)
  # The browser test drives Chromium from node with playwright-core (npm). The
  # machine's node may come from elsewhere with its own npm; Debian's otherwise.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi
if $package; then
  # tcl makes SQLite's amalgamation; fonttools subsets the fonts; vorbis-tools
  # encodes the sounds; zopfli recompresses the sprites; sndio's library goes
  # beside the binary with OpenAL Soft's, which needs it.
  packages+=(tcl fonttools vorbis-tools zopfli libsndio7.0)
fi

run_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    env DEBIAN_FRONTEND=noninteractive "$@"
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo DEBIAN_FRONTEND=noninteractive "$@"
  else
    echo "deps: needs root for: $*" >&2
    return 1
  fi
}

# apt-get source needs a deb-src entry; this adds one for each Debian archive the
# machine already installs from (same address, suites and components).
has_deb_src() {
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources 2>/dev/null
}
updated=false
if { $web || $package || $fuzz; } && ! has_deb_src; then
  list=/etc/apt/sources.list.d/slabway-deb-src.sources
  echo "deps: adding $list so that apt-get source finds the libraries' sources"
  entries=$(
    {
      # deb822 files: every stanza whose URIs are Debian's, with Types deb-src
      for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /URIs:[^\n]*debian/ && /Types:[^\n]*deb/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
      done
      # one-line lists: "deb [opts] URI suite components..." with a Debian URI
      for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk '$1 == "deb" && /debian/ {
               i = 2; opts = ""
               if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ }; opts = opts " " $i; i++ }
               printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
               for (j = i + 2; j <= NF; j++) printf " %s", $j
               if (opts ~ /signed-by=/) { match(opts, /signed-by=[^] ]*/); printf "\nSigned-By: %s", substr(opts, RSTART + 10, RLENGTH - 10) }
               printf "\n\n" }' "$f"
      done
    }
  )
  if [ -z "$entries" ]; then
    echo "deps: no Debian archive found in /etc/apt to add a deb-src entry for" >&2
    exit 1
  fi
  printf '%s\n' "$entries" | run_as_root tee "$list" >/dev/null
  run_as_root apt-get update -qq
  updated=true
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
if ! $updated; then run_as_root apt-get update -qq || { echo "  apt-get update && apt-get install -y ${missing[*]}" >&2; exit 1; }; fi
run_as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
