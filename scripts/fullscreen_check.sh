#!/usr/bin/env bash
# Checks by hand that F11 keeps the stored window size true, under a real X server (Xvfb) with
# and without a window manager:
#   scripts/fullscreen_check.sh <build>/slabway [--wm]
# Needs Xvfb and xdotool, and openbox for --wm (apt-get install xvfb xdotool openbox). Prints the
# window's size as the X server has it after each F11, and what the game stored for the next launch.
set -euo pipefail
bin=$(realpath "$1")
wm=${2:-}
display=:$((90 + RANDOM % 100))
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb "$display" -screen 0 1080x1920x24 >/dev/null 2>&1 &
sleep 1
if [ "$wm" = --wm ]; then
  DISPLAY=$display openbox >/dev/null 2>&1 &
  sleep 1
fi
DISPLAY=$display ALSOFT_DRIVERS=null "$bin" --data-dir "$work/data" >"$work/game.log" 2>&1 &
game=$!
sleep 5
win=$(DISPLAY=$display xdotool search --name Slabway | head -1)
size() { DISPLAY=$display xwininfo -id "$win" | awk '/Width|Height/ {printf "%s ", $2} END {print ""}'; }
echo "window:             $(size)"
DISPLAY=$display xdotool windowfocus "$win" key F11 && sleep 2 && echo "after F11:          $(size)"
DISPLAY=$display xdotool key F11 && sleep 2 && echo "after F11 again:    $(size)"
DISPLAY=$display xdotool key Escape
wait "$game" || true
echo "stored for the next launch:"
sqlite3 "$work/data/settings.db" "select * from settings where key like 'Window%'"
