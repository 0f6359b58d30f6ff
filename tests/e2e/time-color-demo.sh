#!/usr/bin/env bash
# Starts the time and colour demo on a virtual X display, types a time in Persian digits on a
# Persian keyboard map, opens the watch with Alt+Down and clicks three o'clock on its dial,
# closes it with Enter, opens the colour list with its arrow button and finds a colour by typing
# its Persian name, closes it with Enter, takes a screenshot, closes the form with Esc and
# checks the two values the demo wrote out.
# Usage: time-color-demo.sh <time_color_demo binary> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
demo=$1
work=$2
mkdir -p "$work"
out="$work/time-color-values.txt"
ready="$work/time-color-ready"
shot="$work/time-color-demo.png"
rm -f "$out" "$shot" "$ready" "$ready.keys" "$ready.watch" "$ready.colors"

run() {
  map_keys Farsi_0 Farsi_9 colon Farsi_1 Farsi_5 Arabic_seen Farsi_yeh
  start_demo "$demo" "$out" "$ready" 'Time and colour demo' 300 28 || return 1
  xdotool key --delay 80 Farsi_0 Farsi_9 colon Farsi_1 Farsi_5 colon Farsi_0 Farsi_0
  sleep 0.3
  xdotool key alt+Down
  wait_for_path "$ready.watch" 300 "$pid" "the watch did not open" || return 1
  read -r wx wy < "$ready.watch"
  xdotool mousemove $((wx + 40)) "$wy" click 1
  sleep 1
  xdotool key Return
  sleep 0.3
  read -r bx by < "$ready.keys"
  xdotool mousemove "$bx" "$by" click 1
  wait_for_path "$ready.colors" 300 "$pid" "the colour list did not open" || return 1
  xdotool key --delay 150 Arabic_seen Farsi_yeh
  sleep 0.3
  import -window root "$shot"
  xdotool key Return
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + 300)) $((Y + 100))
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key Escape
  wait_for_exit "$pid"
}
on_display run 640x480x24 "$@"

[ -s "$shot" ] || { echo "no screenshot" >&2; exit 1; }
time=$(sed -n 1p "$out")
colour=$(sed -n 2p "$out")
[ "$time" = "03:15:00" ] || { echo "the time edit held '$time', expected '03:15:00'" >&2; exit 1; }
[ "$colour" = "سیاه" ] || { echo "the colour was '$colour', expected 'سیاه'" >&2; exit 1; }
echo "time '$time', colour '$colour'; screenshot $shot"
