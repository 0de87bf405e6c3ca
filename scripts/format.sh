#!/usr/bin/env bash
# Formats the project's C and C++ sources with clang-format (.clang-format), or checks them:
#   scripts/format.sh           rewrite every file that is off
#   scripts/format.sh --check   list the files that are off and exit 1 (the suite runs this)
# The sources are the .c, .cpp and .h files of the project's own folders; nothing under build/.
set -euo pipefail

source "$(dirname "$0")/lib/check_argument.sh"
check_argument "usage: scripts/format.sh [--check]" "$@"
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "format: clang-format is not installed (scripts/deps.sh)" >&2; exit 2; }

mapfile -d '' files < <(find engine platform game tests tools bench fuzz scripts web \
  \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -type f -print0 | sort -z)
if ! $check; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One clang-format for all of them; each difference is a "FILE:LINE:COLUMN: error" line.
mapfile -t off < <(clang-format --dry-run --Werror "${files[@]}" 2>&1 | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ ${#off[@]} -gt 0 ]; then
  printf 'format: off: %s\n' "${off[@]}"
  echo "format: ${#off[@]} of ${#files[@]} files differ from .clang-format; scripts/format.sh rewrites them"
  exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
