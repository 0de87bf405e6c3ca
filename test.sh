#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole suite twice: in a Release
# build and in an AddressSanitizer + UndefinedBehaviorSanitizer build; then a
# short scripts/kill9.sh on the Release game and, where clang is installed, a
# short fixed-seed run of every fuzz target; then builds the game for the
# browser and runs the web suite (tests/web). The exit code is the suite's.
set -euo pipefail
cd "$(dirname "$0")"
case $# in
  0) ;;
  *) echo "usage: ./test.sh   (SLABWAY_JOBS=N caps the parallel jobs)" >&2
     [ "$1" = --help ] || [ "$1" = -h ] && exit 0
     exit 2 ;;
esac

./scripts/deps.sh
# SLABWAY_JOBS caps the parallel jobs on a shared machine; all cores otherwise.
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
# kill -9 during purchases and runs: nothing acknowledged lost, nothing half applied.
scripts/kill9.sh 8 || status=1

# The sanitizer build needs only what the tests run. Its programs carry their
# own runtime defaults too (scripts/sanitizer_options.cpp); these add to them.
build build/asan -DSLABWAY_SANITIZE=ON -DSLABWAY_BENCH=OFF -DSLABWAY_TOOLS=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
(cd build/asan && ctest --output-on-failure -j "$jobs") || status=1

# Both builds replayed every fuzz corpus above; with clang each target also fuzzes a little, with
# a fixed seed, so the same code always gets the same answer.
if command -v clang++ >/dev/null 2>&1; then
  FUZZ_RUNS=20000 FUZZ_JOBS=$((jobs < 4 ? jobs : 4)) scripts/fuzz.sh || status=1
else
  echo "test.sh: clang++ is not installed; the fuzz targets only replayed their corpora"
fi

# The browser build (WebAssembly) and its suite in headless Chromium.
SLABWAY_JOBS=$jobs ./scripts/web.sh --test || status=1

if [ $status -eq 0 ]; then echo "test.sh: all tests passed (release, sanitizer and browser builds)"; else echo "test.sh: FAILED"; fi
exit $status
