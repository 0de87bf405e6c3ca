#!/usr/bin/env bash
# Every script and tool answers --help with its usage (exit 0) and refuses a bad argument with
# its usage (exit 2), doing nothing else: no build, no fuzzing, no folder named after the word.
#   usage.sh <source folder> <tools folder, or "" when the tools are not built>
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: usage.sh <source folder> <tools folder>" >&2; exit 2; }
src=$1
tools=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# play.sh hands every other argument to the game, which refuses a bad one itself.
[ "$(cd "$src" && ./play.sh --help | head -1 | cut -c1-6)" = usage: ] || { echo "FAIL: play.sh --help"; exit 1; }
programs=("$src/test.sh" "$src/scripts/deps.sh" "$src/scripts/web.sh" "$src/scripts/package.sh"
  "$src/scripts/fuzz.sh" "$src/scripts/kill9.sh" "$src/scripts/soak.sh" "$src/scripts/notices.sh" "$src/scripts/format.sh"
  "$src/tools/interstitial_rate.sh" "python3 $src/tools/make_level.py" "$src/tools/balance" "$src/tools/report")
if [ -n "$tools" ]; then
  for tool in screen_tour moment_frames world_check screenshots make_sounds make_sprites config_server; do programs+=("$tools/$tool"); done
fi
status=0
for program in "${programs[@]}"; do
  for word in --help --no-such-option; do
    expected=2
    [ $word = --help ] && expected=0
    code=0
    output=$(timeout 20 $program $word 2>&1) || code=$?
    if [ $code -ne $expected ] || ! grep -qi "usage" <<<"$output"; then
      echo "FAIL: $program $word: exit $code (expected $expected), said: $(head -3 <<<"$output")"
      status=1
    fi
  done
  if [ -n "$(ls -A)" ]; then
    echo "FAIL: $program wrote into the working folder: $(ls -A | paste -sd ' ')"
    status=1
    rm -rf -- ./* ./.[!.]* 2>/dev/null || true
  fi
done
[ $status -eq 0 ] && echo "usage: ${#programs[@]} programs answer --help and refuse a bad argument"
exit $status
