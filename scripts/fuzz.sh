#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS]: builds the libFuzzer programs with clang (build/fuzz) and runs every
# target for SECONDS (default 60), FUZZ_JOBS at a time (default 4), from its seed corpus
# (fuzz/CMakeLists.txt). New inputs are kept in build/fuzz/corpus/<target>, so each run goes on
# from the last; an input that crashes, hangs or leaks is written to build/fuzz/findings/<target>/
# (add it to fuzz/corpus/<target> once fixed).
# FUZZ_RUNS=N makes it a check that gives the same answer every time for the same code (./test.sh):
# each target runs N executions from its seeds alone, with a fixed random seed.
# PNG, Ogg Vorbis and font decoding are built from Debian's sources with the same coverage and
# sanitizers (scripts/lib/fuzz_decoders.sh); FUZZ_DECODERS=system takes the machine's libraries
# instead, uninstrumented, to compare. Prints one line per target with its executions and its
# edges (covered at the start, from the seeds, and at the end); exits 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/fuzz.sh [SECONDS]   (FUZZ_JOBS=N at a time, FUZZ_RUNS=N executions instead of a time)" >&2; }
case "${1:-}" in -h | --help) usage; exit 0 ;; esac
if [ $# -gt 1 ] || ! [[ ${1:-60} =~ ^[1-9][0-9]*$ ]]; then usage; exit 2; fi
seconds=${1:-60}
jobs=${FUZZ_JOBS:-4}
build=build/fuzz
if [ -n "${FUZZ_RUNS:-}" ]; then
  limit=(-runs="$FUZZ_RUNS" -seed=1)
  corpus=$(mktemp -d)
  trap 'rm -rf "$corpus"' EXIT
else
  limit=(-max_total_time="$seconds")
  corpus=$build/corpus
fi
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; nothing to run" >&2
  exit 2
fi

prefix=
if [ "${FUZZ_DECODERS:-source}" != system ]; then
  ./scripts/deps.sh --fuzz
  source scripts/lib/fuzz_decoders.sh
fi
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSLABWAY_FUZZ=ON -DSLABWAY_FUZZ_PREFIX="$prefix" -DSLABWAY_TESTS=OFF -DSLABWAY_BENCH=OFF -DSLABWAY_TOOLS=OFF >/dev/null
if ! cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1; then
  tail -40 "$build/build.log" >&2
  exit 1
fi

# Inputs larger than these teach a mutator little and slow every execution down.
declare -A max_len=([template]=65536 [json_records]=16384 [png]=65536 [wav]=65536 [ogg]=65536 [font]=262144 [ad_table]=16384 [remote_values]=16384)

run() {  # run <target> <seed>...
  local target=$1
  shift
  mkdir -p "$corpus/$target" "$build/findings/$target"
  # libFuzzer reads folders only: a seed that is one file joins the working corpus.
  local folders=()
  for seed in "$@"; do
    if [ -d "$seed" ]; then folders+=("$seed"); else cp "$seed" "$corpus/$target/"; fi
  done
  local log="$build/findings/$target.log"
  local status=0
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/fuzz_$target" "${limit[@]}" -timeout=20 -rss_limit_mb=2048 \
    -max_len="${max_len[$target]}" -print_final_stats=1 -artifact_prefix="$build/findings/$target/" \
    "$corpus/$target" "${folders[@]}" >"$log" 2>&1 || status=$?
  local execs start end
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  start=$(sed -n 's/.*INITED cov: \([0-9]*\).*/\1/p' "$log" | head -1)
  end=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' "$log" | tail -1)
  if [ $status -eq 0 ]; then
    local took
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    printf 'fuzz: %-13s %12s executions in %ss, edges %s -> %s, nothing found\n' "$target" "${execs:-?}" \
      "${took:-$seconds}" "${start:-?}" "${end:-?}"
  else
    printf 'fuzz: %-13s FOUND something after %s executions; see %s\n' "$target" "${execs:-?}" "$log"
    touch "$build/findings/$target.found"
  fi
}

rm -f "$build"/findings/*.found
targets=()
declare -A seeds=()
while read -r target seed; do
  [ -n "${seeds[$target]+set}" ] || targets+=("$target")
  seeds[$target]+="$seed"$'\n'
done <"$build/fuzz/targets.txt"
for target in "${targets[@]}"; do
  mapfile -t list <<<"${seeds[$target]%$'\n'}"
  run "$target" "${list[@]}" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait
if compgen -G "$build/findings/*.found" >/dev/null; then exit 1; fi
