#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole suite twice: in a Release
# build and in an AddressSanitizer + UndefinedBehaviorSanitizer build; then
# builds the game for the browser and runs the browser suite (tests/web).
# The exit code is the suite's.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
jobs=${SLABWAY_JOBS:-$(nproc)}

build() {  # build <dir> <cmake options...>
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# No display or sound card is needed: GL runs offscreen on Mesa's software
# rasteriser and audio on OpenAL Soft's null output.
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
unset DISPLAY WAYLAND_DISPLAY

status=0
build build/release
(cd build/release && ctest --output-on-failure -j "$jobs") || status=1

# The sanitizer build needs only what the tests run. Its programs carry their
# own runtime defaults too (scripts/sanitizer_options.cpp); these add to them.
build build/asan -DSLABWAY_SANITIZE=ON -DSLABWAY_BENCH=OFF -DSLABWAY_TOOLS=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
(cd build/asan && ctest --output-on-failure -j "$jobs") || status=1

# The browser build (WebAssembly) and its suite in headless Chromium.
SLABWAY_JOBS=$jobs ./scripts/web.sh --test || status=1

if [ $status -eq 0 ]; then echo "test.sh: all tests passed (release, sanitizer and browser builds)"; else echo "test.sh: FAILED"; fi
exit $status
