#!/usr/bin/env bash
# How often the opening interstitial shows over a number of launches. From the second launch of a
# data folder on, the boot screen's hand-over asks for an interstitial through the probability gate;
# this launches the game headless that many times more in one fresh data folder, offline or with the
# development config server serving an "interstitial" probability, and counts what the log says.
#
#   tools/interstitial_rate.sh [--launches N] [--probability P] [--build DIR]
#
# Without --probability the game has no network (the built-in table is in force).
set -euo pipefail
cd "$(dirname "$0")/.."

launches=50
probability=""
build=build/release
usage() { echo "usage: tools/interstitial_rate.sh [--launches N] [--probability P] [--build DIR]" >&2; }
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --launches | --probability | --build) [ $# -ge 2 ] || { usage; exit 2; } ;;&
    --launches) launches=$2; shift 2 ;;
    --probability) probability=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) usage; exit 2 ;;
  esac
done
[[ $launches =~ ^[1-9][0-9]*$ ]] || { usage; exit 2; }
[ -z "$probability" ] || [[ $probability =~ ^(0(\.[0-9]+)?|1(\.0+)?)$ ]] || { usage; exit 2; }
for program in "$build/slabway" "$build/tools/config_server"; do
  [ -x "$program" ] || { echo "$0: no $program; build first (cmake --build $build)" >&2; exit 2; }
done

work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/data"

if [ -n "$probability" ]; then
  echo "[{\"Category\": \"interstitial\", \"gailv_android\": $probability, \"gailv_ios\": $probability}]" >"$work/table.json"
  "$build/tools/config_server" --port 0 advertisement="$work/table.json" 2>"$work/server.log" >/dev/null &
  server=$!
  for _ in $(seq 100); do
    grep -q "serving" "$work/server.log" && break
    sleep 0.05
  done
  origin=$(sed -n 's|.*serving \(http://[^/]*\)/config.*|\1|p' "$work/server.log")
  [ -n "$origin" ] || { echo "$0: the config server did not start:" >&2; cat "$work/server.log" >&2; exit 1; }
  echo "{\"remote_config_url\": \"$origin/config\"}" >"$work/data/services.json"
fi

requested=0
shown=0
served=0
for launch in $(seq 0 "$launches"); do
  log="$work/launch.log"
  "$build/slabway" --headless --seconds 4 --mute --data-dir "$work/data" >/dev/null 2>"$log"
  [ "$launch" -eq 0 ] && continue  # the first launch asks for no interstitial
  # The hand-over's request, and what the table in force at that moment made of it.
  handover=$(sed -n '/^\[info\] PlayAds:interstitial$/,$p' "$log")
  [ -n "$handover" ] && requested=$((requested + 1))
  grep -q '^\[info\] 广告有$' <<<"$handover" && shown=$((shown + 1))
  # The served row was applied before the request.
  if [ -n "$probability" ] && sed '/PlayAds:interstitial/q' "$log" | grep -q "\"gailv_android\": $probability"; then
    served=$((served + 1))
  fi
done

if [ -n "$probability" ]; then
  echo "served probability $probability (in force before the request in $served of $launches launches):"
else
  echo "no network (the built-in table):"
fi
echo "  interstitial requested $requested times, shown $shown times ($((100 * shown / launches))% of $launches launches)"
