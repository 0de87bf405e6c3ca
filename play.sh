#!/usr/bin/env bash
# Sets up the machine, builds Slabway (Release) and plays it: in a window when
# there is a display, otherwise a short headless run that prints what it did.
# Extra arguments go to the game (see ./build/release/slabway --help).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target slabway

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  exec ./build/release/slabway
elif [ $# -gt 0 ]; then
  exec ./build/release/slabway "$@"
else
  echo "play.sh: no display; a bot plays two runs headless"
  exec ./build/release/slabway --headless --autoplay --runs 2 --mute
fi
