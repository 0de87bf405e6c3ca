#!/usr/bin/env bash
# scripts/kill9.sh [N]: N kill -9s of autoplayed games that buy upgrades and finish runs.
#
# Every 4 kills start a fresh data folder holding 2,000,000,000 coins, so the bot (which buys
# every upgrade its coins pay for, then upgrades for ads) spends them over many purchases; coins
# come from here until runs pay out. Each game is killed at a random moment. After each kill the
# store must pass SQLite's integrity check and hold either the progress of the game's last
# "progress:" line (what it had acknowledged) or that progress plus exactly one whole step: a
# purchase (coins, price and level together; the bonus too for gold income), a press that only
# raised the price (an ad purchase), an ad's grant, a finished run's level, or its payout (coins
# alone, up). Anything else is a step half applied, or an acknowledged one lost.
#
# SLABWAY_BINARY overrides the game binary (default build/release/slabway). Prints one line per
# failed kill and a summary; exits 1 when any kill failed.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/kill9.sh [N]   (N kills, default 200; SLABWAY_BINARY=path overrides the game)" >&2; }
case "${1:-}" in -h | --help) usage; exit 0 ;; esac
if [ $# -gt 1 ] || ! [[ ${1:-200} =~ ^[1-9][0-9]*$ ]]; then usage; exit 2; fi
kills=${1:-200}
binary=${SLABWAY_BINARY:-build/release/slabway}
per_folder=4
seed_coins=2000000000
[ -x "$binary" ] || { echo "kill9: $binary is not built" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "kill9: sqlite3 is not installed (scripts/deps.sh)" >&2; exit 2; }

# On the disk of the build, not a tmpfs: the commits must really wait for the disk.
work=$(mktemp -d "$PWD/build/kill9.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null

# The stored progress in the bot's form (the defaults for keys not yet written).
stored() {
  sqlite3 -batch "$1/settings.db" "SELECT key, value FROM settings" | awk -F'|' '
    BEGIN { v["Coin"] = 0; v["Level"] = 1; v["GoldIncomeLevel"] = 1; v["GoldIncomeCoin"] = 200
            v["GetCoinMultiple"] = 0; v["InitialBrickLevel"] = 1; v["InitialBrickCoin"] = 200 }
    { v[$1] = $2 }
    END { printf "Coin %s, Level %s, GoldIncomeLevel %s, GoldIncomeCoin %s, GetCoinMultiple %s, ", v["Coin"],
                 v["Level"], v["GoldIncomeLevel"], v["GoldIncomeCoin"], v["GetCoinMultiple"]
          printf "InitialBrickLevel %s, InitialBrickCoin %s\n", v["InitialBrickLevel"], v["InitialBrickCoin"] }'
}

# Which step leads from the acknowledged progress ($1) to the stored one ($2): "none", a step's
# name, or "BROKEN".
step() {
  awk -v a="$1" -v s="$2" '
    function parse(text, into,   n, i, parts, kv) {
      n = split(text, parts, ", ")
      for (i = 1; i <= n; i++) { split(parts[i], kv, " "); into[kv[1]] = kv[2] + 0 }
    }
    # How much a value changed; looked up without adding it to the changed ones, as awk would.
    function d(key) { return key in changed ? changed[key] : 0 }
    function only(k1, k2, k3, k4,   key) {
      for (key in changed) if (key != k1 && key != k2 && key != k3 && key != k4) return 0
      return 1
    }
    BEGIN {
      parse(a, A); parse(s, S)
      for (key in A) {
        diff = S[key] - A[key]
        if (key == "GetCoinMultiple" ? (diff > 1e-4 || diff < -1e-4) : diff != 0) changed[key] = diff
      }
      n = 0; for (key in changed) n++
      raisedIB = d("InitialBrickCoin") > 0 || (d("InitialBrickCoin") == 0 && S["InitialBrickCoin"] == 2147483647)
      raisedGI = d("GoldIncomeCoin") > 0 || (d("GoldIncomeCoin") == 0 && S["GoldIncomeCoin"] == 2147483647)
      if (n == 0) step = "none"
      else if (only("Level") && d("Level") == 1) step = "run finished"
      else if (only("Coin") && d("Coin") > 0) step = "run paid out"
      else if (only("Coin", "InitialBrickCoin", "InitialBrickLevel") && d("Coin") == -A["InitialBrickCoin"] &&
               raisedIB && d("InitialBrickLevel") == 1) step = "initial bricks bought"
      else if (only("Coin", "GoldIncomeCoin", "GoldIncomeLevel", "GetCoinMultiple") &&
               d("Coin") == -A["GoldIncomeCoin"] && raisedGI && d("GoldIncomeLevel") == 1 &&
               d("GetCoinMultiple") > 0) step = "gold income bought"
      else if (only("InitialBrickCoin") && raisedIB && A["Coin"] < A["InitialBrickCoin"]) step = "initial bricks pressed"
      else if (only("GoldIncomeCoin") && raisedGI && A["Coin"] < A["GoldIncomeCoin"]) step = "gold income pressed"
      else if (only("InitialBrickLevel") && d("InitialBrickLevel") == 1) step = "initial bricks granted"
      else if (only("GoldIncomeLevel", "GetCoinMultiple") && d("GoldIncomeLevel") == 1 &&
               d("GetCoinMultiple") > 0) step = "gold income granted"
      else step = "BROKEN"
      print step
    }'
}

failed=0
declare -A steps=()
folder=""
for ((k = 0; k < kills; k++)); do
  if ((k % per_folder == 0)); then
    folder="$work/data$k"
    "$binary" --headless --seconds 0.1 --mute --data-dir "$folder" >/dev/null 2>&1
    sqlite3 "$folder/settings.db" "INSERT INTO settings (key, value) VALUES ('Coin', $seed_coins)
                                   ON CONFLICT (key) DO UPDATE SET value = excluded.value"
    acknowledged=$(stored "$folder")
  fi
  log="$work/game.log"
  "$binary" --headless --autoplay --runs 1000 --mute --data-dir "$folder" >"$log" 2>&1 &
  game=$!
  # From the first frames (start-up, the boot screen) to a few runs in.
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.05 + r / 32767 * 2.5 }')"
  if ! kill -9 "$game" 2>/dev/null; then
    wait "$game" || true
    echo "kill9: kill $((k + 1)): the game had ended by itself:" >&2
    tail -5 "$log" >&2
    exit 1
  fi
  wait "$game" 2>/dev/null || true
  last=$(sed -n 's/^progress: //p' "$log" | tail -1)
  [ -n "$last" ] && acknowledged=$last
  integrity=$(sqlite3 "$folder/settings.db" "PRAGMA integrity_check" 2>&1)
  now=$(stored "$folder")
  how=$(step "$acknowledged" "$now")
  if [ "$integrity" != "ok" ] || [ "$how" = "BROKEN" ]; then
    failed=$((failed + 1))
    echo "kill9: kill $((k + 1)): integrity $integrity; acknowledged: $acknowledged; stored: $now"
  fi
  steps[$how]=$((${steps[$how]:-0} + 1))
  acknowledged=$now
done

summary=""
for how in "${!steps[@]}"; do summary+="${summary:+, }$how ${steps[$how]}"; done
echo "kill9: $kills kills, $failed with a step half applied or lost or a failed integrity check;" \
  "in flight at the kill: $summary"
[ $failed -eq 0 ]
