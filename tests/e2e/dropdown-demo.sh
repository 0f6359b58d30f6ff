#!/usr/bin/env bash
# Starts the drop-down demo on a virtual X display, types Persian digits into its money edit on
# a Persian keyboard map, opens the calculator with its arrow button and works out 2 + 3 * 4
# with the mouse on the popup's keys, takes a screenshot, closes the popup with Enter, closes the
# form with Esc and checks the two values the demo wrote out and that the keys are glossy. Each
# step waits for the demo to say it has handled the one before (its state file).
# Usage: dropdown-demo.sh <dropdown_demo binary> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
demo=$1
work=$2
mkdir -p "$work"
out="$work/dropdown-values.txt"
ready="$work/dropdown-ready"
shot="$work/dropdown-demo.png"
state="$ready.state"
rm -f "$out" "$shot" "$ready" "$ready.keys" "$ready.popup" "$state"

key_at() {  # the screen centre of a calculator key from the popup file
  awk -v k="$1" '$1 == k { print $2, $3; exit }' "$ready.popup"
}
# The grey of the screenshot's pixel X, Y.
shade() { convert "$shot" -crop "1x1+$1+$2" -depth 8 -colorspace Gray -format '%[fx:int(255*u)]' info:; }
# Whether the screenshot shows the calculator's keys glossy: a key's shined upper half is lighter
# than the gradient of its lower half (a key without its face would show the popup's plain
# background in both). Sets upper and lower.
glossy() {
  local kx ky
  read -r kx ky <<< "$(key_at 7)"
  upper=$(shade $((kx - 10)) $((ky - 7)))
  lower=$(shade $((kx - 10)) $((ky + 7)))
  [ "$upper" -gt $((lower + 8)) ]
}
glossy_shot() { import -window root "$shot" && glossy; }

run() {
  map_keys Farsi_1 Farsi_2 Farsi_3 Farsi_4 Farsi_5 period
  start_demo "$demo" "$out" "$ready" 'Drop-down demo' 60 28 || return 1
  type_keys "$state" "$pid" Farsi_1 Farsi_2 Farsi_3 Farsi_4 Farsi_5 period Farsi_5 Tab || return 1
  wait_for_state "$state" "focus calculator" 300 "$pid" "Tab did not take the focus to the calculator" || return 1
  read -r bx by < "$ready.keys"
  click_at "$state" "$pid" "$bx" "$by" || return 1
  wait_for_path "$ready.popup" 300 "$pid" "the calculator popup did not open" || return 1
  for k in 2 + 3 '*' 4 =; do
    read -r kx ky <<< "$(key_at "$k")"
    click_at "$state" "$pid" "$kx" "$ky" || return 1
  done
  # The keys are painted after the popup opens: the screenshot is taken again until they show
  # (the check after the run says so when they never do).
  wait_until 300 "" "" glossy_shot || true
  xdotool key Return
  wait_for_state "$state" "popup closed" 300 "$pid" "Enter did not close the calculator popup" || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + 300)) $((Y + 100))
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key Escape
  wait_for_exit "$pid"
}
on_display run 640x480x24 "$@"

[ -s "$shot" ] || { echo "no screenshot" >&2; exit 1; }
glossy || { echo "the calculator's keys look flat (upper $upper, lower $lower)" >&2; exit 1; }
money=$(sed -n 1p "$out")
calc=$(sed -n 2p "$out")
[ "$money" = "12,345.50" ] || { echo "the money edit held '$money', expected '12,345.50'" >&2; exit 1; }
[ "$calc" = "20.00" ] || { echo "the calculator held '$calc', expected '20.00'" >&2; exit 1; }
echo "money '$money', calculator '$calc'; screenshot $shot"
