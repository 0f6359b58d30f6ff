#!/usr/bin/env bash
# Starts the grid demo on a virtual X display with a Persian keyboard map, edits the invoice
# grid's cells with the keyboard (Persian text, digits, Tab, Enter, arrow down onto a new row,
# Escape), takes a screenshot, closes the form with F12 and checks the model the demo wrote out.
# Usage: grid-demo.sh <grid_demo binary> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
demo=$1
work=$2
mkdir -p "$work"
out="$work/grid-model.txt"
ready="$work/grid-ready"
shot="$work/grid-demo.png"
rm -f "$out" "$shot" "$ready"

run() {
  map_keys Arabic_qaf Arabic_lam Arabic_meem Arabic_dal Arabic_feh Arabic_teh Arabic_ra
  start_demo "$demo" "$out" "$ready" 'Invoice grid demo' 300 150 || return 1
  local k="xdotool key --delay 120"
  # Description, Tab to the quantity, Enter to the price, arrow down appends a row.
  $k Arabic_qaf Arabic_lam Arabic_meem Tab
  $k 2 Return
  $k 1 5 0 0 Down
  # The new row: a price, Tab, then a line total typed and taken back with Escape.
  $k 9 0 0 Tab
  $k 7 7 Escape
  # Back to the description column of the new row: Shift+Tab three times.
  $k shift+Tab shift+Tab shift+Tab
  $k Arabic_dal Arabic_feh Arabic_teh Arabic_ra Return
  sleep 0.5
  import -window root "$shot"
  $k F12
  wait_for_exit "$pid"
}
on_display run 640x480x24 "$@"

[ -s "$shot" ] || { echo "no screenshot" >&2; exit 1; }
expected=$(printf '%s\n' 'RowCount=4' '1,1=قلم' '1,2=2' '1,3=1500' '2,1=دفتر' '2,3=900' '3,1=مجموع' '3,2=2')
got=$(cat "$out")
if [ "$got" != "$expected" ]; then
  echo "the grid held:" >&2
  echo "$got" >&2
  echo "expected:" >&2
  echo "$expected" >&2
  exit 1
fi
echo "grid model as expected; screenshot $shot"
