#!/usr/bin/env bash
# Starts the list drop-downs demo on a virtual X display with a Persian keyboard map: types the
# start of a name into the multi-column list, which completes it, and leaves with Tab; opens the
# grid drop-down with its arrow button and picks a row with the mouse; clicks the detail list,
# opens it with Alt+Down and finds a colour by typing its Persian name, then Enter; clicks the
# picture picker's face and picks by typing, then Enter. Takes a screenshot with the picker open,
# closes the form with Esc and checks the four values the demo wrote out.
# Usage: list-dropdown-demo.sh <list_dropdown_demo binary> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
demo=$1
work=$2
mkdir -p "$work"
out="$work/list-dropdown-values.txt"
ready="$work/list-dropdown-ready"
shot="$work/list-dropdown-demo.png"
rm -f "$out" "$shot" "$ready" "$ready.keys" "$ready.grid"

run() {
  map_keys Arabic_beh Arabic_alef Arabic_dal Arabic_seen Farsi_yeh
  start_demo "$demo" "$out" "$ready" 'List drop-downs demo' 300 28 || return 1
  # The multi-column list completes "باد" to "بادام".
  xdotool key --delay 120 Arabic_beh Arabic_alef Arabic_dal
  sleep 0.3
  xdotool key Tab
  sleep 0.3
  # The grid drop-down: opened by its button, a row picked with the mouse.
  read -r gx gy < <(sed -n 1p "$ready.keys")
  xdotool mousemove "$gx" "$gy" click 1
  wait_for_path "$ready.grid" 300 "$pid" "the grid drop-down did not open" || return 1
  read -r rx ry < "$ready.grid"
  xdotool mousemove "$rx" "$ry" click 1
  sleep 0.5
  # The detail list: clicked, opened by the keyboard, found by typing.
  read -r dx dy < <(sed -n 2p "$ready.keys")
  xdotool mousemove "$dx" "$dy" click 1
  sleep 0.3
  xdotool key alt+Down
  sleep 0.5
  xdotool key --delay 120 Arabic_seen Farsi_yeh
  sleep 0.3
  xdotool key Return
  sleep 0.3
  # The picture picker: its face clicked, a picture found by typing.
  read -r px py < <(sed -n 3p "$ready.keys")
  xdotool mousemove "$px" "$py" click 1
  sleep 0.5
  xdotool key --delay 120 Arabic_seen Arabic_beh
  sleep 0.3
  import -window root "$shot"
  xdotool key Return
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + 350)) $((Y + 200))
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key Escape
  wait_for_exit "$pid"
}
on_display run 640x480x24 "$@"

[ -s "$shot" ] || { echo "no screenshot" >&2; exit 1; }
expect() {
  local got
  got=$(sed -n "$1p" "$out")
  [ "$got" = "$3" ] || { echo "the $2 held '$got', expected '$3'" >&2; exit 1; }
}
expect 1 "multi-column list" "بادام"
expect 2 "grid drop-down" "انار"
expect 3 "detail list" "سیاه"
expect 4 "picture picker" "سبز"
echo "$(tr '\n' ' ' < "$out"); screenshot $shot"
