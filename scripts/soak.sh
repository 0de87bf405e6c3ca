#!/usr/bin/env bash
# scripts/soak.sh [N]: N autoplayed runs (default 1000, at most 1000) in one headless game on a
# fresh data folder, watching its resident memory and its frame times run by run.
#
# Prints the figures of the first and the last runs and whether memory stayed flat: the resident
# memory after the last run may exceed the most it had after the first tenth of the runs (once
# pools, caches and the allocator have warmed up) by at most 5 % + 4 MiB. Exits 1 otherwise, or
# when the game failed. SLABWAY_BINARY overrides the game binary (default build/release/slabway).
# Frame times are wall time on this machine, for comparison between runs of the script; nothing
# is judged on them.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/soak.sh [N]   (N runs, 1 to 1000, default 1000; SLABWAY_BINARY=path overrides the game)" >&2; }
case "${1:-}" in -h | --help) usage; exit 0 ;; esac
if [ $# -gt 1 ] || ! [[ ${1:-1000} =~ ^[1-9][0-9]*$ ]] || [ "${1:-1000}" -gt 1000 ]; then usage; exit 2; fi
runs=${1:-1000}
binary=${SLABWAY_BINARY:-build/release/slabway}
[ -x "$binary" ] || { echo "soak: $binary is not built" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null

started=$(date +%s)
if ! "$binary" --headless --autoplay --runs "$runs" --stats --mute --seed 1 --data-dir "$work/data" >"$work/log" 2>&1; then
  tail -20 "$work/log" >&2
  echo "soak: the game failed" >&2
  exit 1
fi
seconds=$(($(date +%s) - started))

grep '^stats: ' "$work/log" | awk -v runs="$runs" -v seconds="$seconds" '
  {
    n++
    for (i = 1; i <= NF; i++) {
      if ($i == "rss") rss[n] = $(i + 1)
      if ($i == "median") median[n] = $(i + 1)
      if ($i == "p99") p99[n] = $(i + 1)
      if ($i == "max") max[n] = $(i + 1)
    }
  }
  function mean(a, from, to,   i, sum) { for (i = from; i <= to; i++) sum += a[i]; return sum / (to - from + 1) }
  function peak(a, from, to,   i, most) { for (i = from; i <= to; i++) if (a[i] > most) most = a[i]; return most }
  END {
    if (n != runs) { printf "soak: %d runs reported of %d\n", n, runs; exit 1 }
    tenth = int(n / 10); if (tenth < 1) tenth = 1
    warm = peak(rss, 1, tenth)
    allowed = warm * 1.05 + 4
    printf "soak: %d runs in %d s; resident memory %.1f MiB after run 1, %.1f MiB at most in the first %d, %.1f MiB after run %d (most %.1f MiB)\n",
           n, seconds, rss[1], warm, tenth, rss[n], n, peak(rss, 1, n)
    printf "soak: frame times, mean of the runs'"'"' medians / p99s: first %d runs %.3f / %.3f ms, last %d runs %.3f / %.3f ms; longest frame %.3f ms\n",
           tenth, mean(median, 1, tenth), mean(p99, 1, tenth), tenth, mean(median, n - tenth + 1, n),
           mean(p99, n - tenth + 1, n), peak(max, 1, n)
    if (rss[n] > allowed) { printf "soak: memory grew past %.1f MiB\n", allowed; exit 1 }
    print "soak: memory flat"
  }'
