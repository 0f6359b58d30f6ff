#!/usr/bin/env bash
# The invoice's head and summary walked as a user does on a virtual X display:
#  1. an item of 2 at 1000, then «۷» (Persian) typed into the discount percentage and «١٠»
#     (Arabic-Indic) into the tax percentage: 7 % and 10 %, amounts 140 and 186, saved;
#  2. the date edit's button drops the calendar down (its weekday row in light grey), a double
#     click on a day puts that day into the date and closes the calendar, with no box; saved;
#  3. the invoice number typed as «۱۲۹», saved (the box about Persian digits answered), then
#     Ctrl+N: the new invoice proposes «۱۳۰», in the digits the user typed (read back through the
#     clipboard).
# Screenshots of every step go to the work folder; the saved files are checked field by field.
# Usage: summary-e2e.sh <tessor binary> <fixture .ZVT> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
tessor=$1
fixture=$2
work=$3
mkdir -p "$work"
file="$work/summary.ZVT"
shots="$work/summary"
steps="$work/summary-steps.txt"
number="$work/summary-next-number.txt"
mkdir -p "$shots"
rm -f "$file" "$shots"/*.png "$work"/summary-saved-*.ZVT "$steps" "$number"
working_copy "$fixture" "$file"

run() {
  fresh_settings "$work/summary-config" "$work/summary-data"
  local status=0
  note() { echo "$*" >>"$steps"; }
  map_keys Farsi_7 Arabic_1 Arabic_0 Farsi_1 Farsi_2 Farsi_9 || return 1
  start_program "$tessor" "$file" 'summary\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  local wx=$X wy=$Y wh=$HEIGHT
  # Cells: below the ribbon (146), the heading (34) and the header row, 22 pixels a row; the
  # columns from the right edge: row number 40, description 226, quantity 44, price 83.
  local row1_y=$((wy + 146 + 34 + 22 + 10))
  local qty_x=$((wx + 895 - 40 - 226 - 22)) price_x=$((wx + 895 - 40 - 226 - 44 - 42))
  # The summary panel lies on the page's lower edge, over the tabs and the status bar: the
  # percentage boxes (55 wide at 734, the spin buttons at their left) have their middles 153 and
  # 97 pixels above the window's lower edge.
  local percent_x=$((wx + 734 + 20)) discount_y=$((wy + wh - 153)) tax_y=$((wy + wh - 97))
  # The heading: the number's edit at 692 (115 wide), the date edit at 488 (119 wide), 6 down.
  local number_x=$((wx + 692 + 57)) head_y=$((wy + 146 + 6 + 10))
  shot() { import -window root "$shots/$1.png"; }
  click() { xdotool mousemove "$1" "$2" click 1; }
  # Ctrl+S on the invoice, waiting for the file to change; a copy is kept.
  save() {
    local before
    before=$(md5sum <"$file")
    xdotool key ctrl+s
    changed() { [ "$(md5sum <"$file")" != "$before" ]; }
    wait_until 300 "" "" changed || { note "Ctrl+S did not write the invoice ($1)"; return 1; }
    cp "$file" "$work/summary-saved-$1.ZVT"
  }
  # A box of the program (titled as it), or none.
  box_shown() { visible_window '^ZVTessor$' >/dev/null; }

  # 1. An item, then the percentages in Persian and Arabic-Indic digits.
  click "$qty_x" "$row1_y"
  sleep 0.5
  xdotool key --delay 120 2 Return
  click "$price_x" "$row1_y"
  sleep 0.5
  xdotool key --delay 120 1 0 0 0 Return
  sleep 0.5
  click "$percent_x" "$discount_y"
  sleep 0.5
  xdotool key --delay 120 ctrl+a Farsi_7
  click "$percent_x" "$tax_y"
  sleep 0.5
  xdotool key --delay 120 ctrl+a Arabic_1 Arabic_0
  sleep 0.5
  shot 1-persian-percentages
  save percentages || status=1

  # 2. The calendar dropped down by the date edit's button (the edit's left 23 pixels); it has no
  # caption of its own.
  click $((wx + 488 + 11)) "$head_y"
  wait_until 50 "" "" captionless_window_shown || { note "the date edit's button dropped no calendar down"; status=1; }
  sleep 1
  shot 2-calendar-down
  # It lies under the edit (488, 146 + 6 + 21); its month grid 2 pixels in and 30 down, past
  # its border: the weekday row on top, the days' rows below it, 18 pixels apart.
  local cal_x=$((wx + 488 + 1 + 2)) cal_y=$((wy + 173 + 1 + 30))
  area_has_colour "$shots/2-calendar-down.png" 200x12+$((cal_x + 15))+$((cal_y + 2)) '#DDDDDD' 1500 ||
    { note "the calendar's weekday row is not light grey (14540253)"; status=1; }
  # The date is 1403/05/20; the month starts on a Monday, so the middle column of the third row of
  # days is the 16th. A double click there.
  xdotool mousemove $((cal_x + 115)) $((cal_y + 61))
  sleep 0.3
  xdotool click --repeat 2 --delay 80 1
  sleep 2
  shot 3-day-double-clicked
  if box_shown; then
    note "a box came up after the double click on a day"
    status=1
    xdotool key Return
    sleep 1
  fi
  if captionless_window_shown; then
    note "the calendar stayed down after the double click"
    status=1
    xdotool key Escape
    sleep 1
  fi
  save date || status=1

  # 3. The number in Persian digits, saved; the box about them answered.
  click "$number_x" "$head_y"
  sleep 0.5
  xdotool key --delay 120 ctrl+a Farsi_1 Farsi_2 Farsi_9
  sleep 0.5
  save number || status=1
  if wait_until 50 "" "" box_shown; then
    sleep 0.5
    shot 4-persian-digits-notice
    xdotool key Return
    wait_until 50 "" "" eval '! box_shown' || true
  else
    note "no box said that the Persian digits are written as Latin ones"
  fi
  # A new invoice: its number, copied from the edit.
  xdotool key ctrl+n
  wait_for_window '^تسور$' 300 "" "" >/dev/null || { note "Ctrl+N brought no new invoice"; status=1; }
  sleep 0.5
  shot 5-new-invoice
  click "$number_x" "$head_y"
  sleep 0.5
  xdotool key ctrl+a ctrl+c
  copied() { xclip -o -selection clipboard >"$number" 2>/dev/null && [ -s "$number" ]; }
  wait_until 50 "" "" copied || note "Ctrl+C put nothing on the clipboard"
  stop_program "$pid"
  return "$status"
}
fail=0
on_display run 1024x700x24 "$@" || fail=1
[ ! -s "$steps" ] || cat "$steps" >&2

# A short-string field of a saved file at Offset.
field() { dd if="$1" bs=1 skip=$(($2 + 1)) count="$(od -An -tu1 -j "$2" -N 1 "$1" | tr -d ' ')" 2>/dev/null; }
expect() {
  if [ "$2" != "$3" ]; then
    echo "$1: got '$2', expected '$3'" >&2
    fail=1
  fi
}
for f in percentages date number; do
  [ -s "$work/summary-saved-$f.ZVT" ] || { echo "the invoice was not saved after the $f" >&2; fail=1; }
done
if [ -s "$work/summary-saved-percentages.ZVT" ]; then
  expect "the discount percentage" "$(field "$work/summary-saved-percentages.ZVT" 265)" 7
  expect "the tax percentage" "$(field "$work/summary-saved-percentages.ZVT" $((265 + 142)))" 10
  expect "the line total" "$(field "$work/summary-saved-percentages.ZVT" $((530 + 224)))" 2000
fi
if [ -s "$work/summary-saved-date.ZVT" ]; then
  expect "the double-clicked date" "$(field "$work/summary-saved-date.ZVT" 183)" 1403/05/16
fi
if [ -s "$work/summary-saved-number.ZVT" ]; then
  expect "the saved number (Latin in the file)" "$(field "$work/summary-saved-number.ZVT" 142)" 129
fi
expect "the next number" "$(cat "$number" 2>/dev/null)" "۱۳۰"
for s in 1-persian-percentages 2-calendar-down 3-day-double-clicked 5-new-invoice; do
  [ -s "$shots/$s.png" ] || { echo "no screenshot $s" >&2; fail=1; }
done
[ "$fail" = 0 ] || exit 1
echo "Persian percentages, a double-clicked day and the next number in Persian digits; screenshots in $shots"
