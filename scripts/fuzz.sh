#!/usr/bin/env bash
# Builds the libFuzzer programs with clang (build/fuzz) and runs every target for SECONDS
# (default 60), FUZZ_JOBS at a time (default 4), from its seed corpus (fuzz/CMakeLists.txt).
# New inputs are kept in build/fuzz/corpus/<target>; an input that crashes, hangs or leaks is
# written to build/fuzz/findings/<target>/ (add it to fuzz/corpus/<target> once fixed).
# Prints one line per target with its executions; exits 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
jobs=${FUZZ_JOBS:-4}
build=build/fuzz
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; nothing to run" >&2
  exit 2
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSLABWAY_FUZZ=ON -DSLABWAY_TESTS=OFF -DSLABWAY_BENCH=OFF -DSLABWAY_TOOLS=OFF >/dev/null
if ! cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1; then
  tail -40 "$build/build.log" >&2
  exit 1
fi

# Inputs larger than these teach a mutator little and slow every execution down.
declare -A max_len=([template]=65536 [json_records]=16384 [png]=65536 [wav]=65536 [ogg]=65536 [font]=262144)

run() {  # run <target> <seed>...
  local target=$1
  shift
  mkdir -p "$build/corpus/$target" "$build/findings/$target"
  local log="$build/findings/$target.log"
  local status=0
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len="${max_len[$target]}" -print_final_stats=1 -artifact_prefix="$build/findings/$target/" \
    "$build/corpus/$target" "$@" >"$log" 2>&1 || status=$?
  local execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $status -eq 0 ]; then
    printf 'fuzz: %-13s %12s executions in %ss, nothing found\n' "$target" "${execs:-?}" "$seconds"
  else
    printf 'fuzz: %-13s FOUND something after %s executions; see %s\n' "$target" "${execs:-?}" "$log"
    touch "$build/findings/$target.found"
  fi
}

rm -f "$build"/findings/*.found
while read -r target seeds; do
  # shellcheck disable=SC2086  # seeds are paths without spaces, one word each
  run "$target" $seeds &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done <"$build/fuzz/targets.txt"
wait
if compgen -G "$build/findings/*.found" >/dev/null; then exit 1; fi
