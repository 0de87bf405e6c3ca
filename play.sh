#!/usr/bin/env bash
# Sets up the machine, builds Slabway (Release) and plays it: in a window when
# there is a display, otherwise a short headless run that prints what it did.
# Extra arguments go to the game (see ./build/release/slabway --help). The setup
# and the build write to stderr, so stdout is the game's alone; SLABWAY_JOBS=N
# caps the build's parallel jobs (all cores otherwise).
set -euo pipefail
cd "$(dirname "$0")"

if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
  echo "usage: ./play.sh [game options]   (SLABWAY_JOBS=N caps the build's jobs)"
  if [ -x build/release/slabway ]; then echo; build/release/slabway --help; fi
  exit 0
fi

./scripts/deps.sh >&2
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "${SLABWAY_JOBS:-$(nproc)}" --target slabway >&2

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  exec ./build/release/slabway
elif [ $# -gt 0 ]; then
  exec ./build/release/slabway "$@"
else
  echo "play.sh: no display; a bot plays two runs headless" >&2
  exec ./build/release/slabway --headless --autoplay --runs 2 --mute
fi
