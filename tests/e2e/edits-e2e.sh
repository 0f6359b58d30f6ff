#!/usr/bin/env bash
# Starts the program on a virtual X display with a six-item invoice, right-clicks item row 4
# while row 1 is current and deletes it from the context menu, saves, undoes with Ctrl+Z and
# saves again; types letters into a quantity (refused) and a date that does not exist (refused
# with the calendar's message), saves; puts two rows at 999,999,999,999 a piece and a quantity
# of 900 into each (the second would take the sum past the money range and is refused in a
# balloon), saves and previews; and checks the bytes of each saved file. A screenshot of every
# step goes to the work folder.
# Usage: edits-e2e.sh <tessor binary> <fixture .ZVT> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
tessor=$1
fixture=$2
work=$3
mkdir -p "$work"
file="$work/edits.ZVT"
shots="$work/edits"
mkdir -p "$shots"
rm -f "$file" "$shots"/*.png "$work"/edits-*.ZVT
working_copy "$fixture" "$file"

run() {
  fresh_settings "$work/edits-config" "$work/edits-data"
  start_program "$tessor" "$file" 'edits\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # Cells: below the ribbon (146), the heading (34) and the header row, 22 pixels a row; the
  # columns from the right edge: row number 40, description 226, quantity 44.
  row_y() { echo $((Y + 146 + 34 + 22 * $1 + 10)); }
  local desc_x=$((X + 895 - 40 - 113)) qty_x=$((X + 895 - 40 - 226 - 22))
  save_as() { save_and_copy "$file" "$work/edits-$1.ZVT"; }
  shot() { import -window root "$shots/$1.png"; }
  # Row 1 is current; row 4 is right-clicked and deleted from the menu.
  xdotool mousemove "$desc_x" "$(row_y 1)" click 1
  sleep 0.5
  xdotool mousemove "$desc_x" "$(row_y 4)" click 3
  sleep 1
  shot 1-menu-on-row-4
  xdotool key End Return
  sleep 1
  shot 2-row-4-deleted
  save_as deleted
  # Undone with Ctrl+Z.
  xdotool key ctrl+z
  sleep 1
  shot 3-row-4-back
  save_as undone
  # Letters typed into the quantity of row 1 go nowhere.
  xdotool mousemove "$qty_x" "$(row_y 1)" click 1
  sleep 0.5
  xdotool key --delay 100 ctrl+a a b c
  sleep 0.3
  shot 4-letters-in-quantity
  xdotool key Return
  sleep 0.5
  # A date that does not exist: the calendar's message, then the date as it was.
  xdotool mousemove $((X + 488 + 70)) $((Y + 146 + 6 + 10)) click 1
  sleep 0.5
  xdotool key --delay 100 ctrl+a 1 4 0 5 slash 1 3 slash 4 0 Tab
  sleep 1.5
  shot 5-date-refused
  xdotool key Return
  sleep 1
  shot 6-date-restored
  save_as checked
  # Sums past the money range: both rows at 999,999,999,999; 900 of the first still fits, 900
  # of the second would take the sum past the range and is refused, the cell keeping its 2.
  local price_x=$((qty_x - 22 - 42))
  type_cell() {
    xdotool mousemove "$1" "$(row_y "$2")" click 1
    sleep 0.5
    shift 2
    xdotool key --delay 60 ctrl+a "$@"
    sleep 0.5
  }
  type_cell "$price_x" 1 9 9 9 9 9 9 9 9 9 9 9 9 Return
  type_cell "$price_x" 2 9 9 9 9 9 9 9 9 9 9 9 9 Return
  type_cell "$qty_x" 1 9 0 0 Return
  type_cell "$qty_x" 2 9 0 0 Return
  sleep 1
  shot 7-sum-past-the-range-refused
  xdotool key Escape
  sleep 0.5
  shot 8-totals-kept
  save_as big
  # The printed page: the print tab's first button, the preview.
  xdotool mousemove $((X + 741)) $((Y + 42)) click 1
  sleep 0.3
  xdotool mousemove $((X + 848)) $((Y + 85)) click 1
  sleep 4
  shot 9-preview
  # Down the page to its totals, which say what the window's totals row says.
  xdotool key Next
  sleep 1
  shot 10-preview-totals
  # After the boxes and the preview, the window still tells the window manager how small it may
  # get: no narrower than its notes box and total box side by side.
  xprop -id "$wid" WM_NORMAL_HINTS >"$work/edits-hints.txt" || true
  stop_program "$pid"
}
on_display run 1024x700x24 "$@"

fail=0
# The description of item Index (from 1) in a saved file, and its quantity.
item() { local at=$(((1 + $2) * 265)); dd if="$1" bs=1 skip=$((at + 1)) count="$(od -An -tu1 -j "$at" -N 1 "$1" | tr -d ' ')" 2>/dev/null; }
qty() { local at=$(((1 + $2) * 265 + 142)); dd if="$1" bs=1 skip=$((at + 1)) count="$(od -An -tu1 -j "$at" -N 1 "$1" | tr -d ' ')" 2>/dev/null; }
expect() {
  if [ "$2" != "$3" ]; then
    echo "$1: got '$2', expected '$3'" >&2
    fail=1
  fi
}
for f in deleted undone checked; do
  [ -s "$work/edits-$f.ZVT" ] || { echo "the $f invoice was not saved" >&2; exit 1; }
done
expect "items after the delete" "$(stat -c %s "$work/edits-deleted.ZVT")" $((265 * 7))
expect "item 4 after the delete" "$(item "$work/edits-deleted.ZVT" 4)" kala5
expect "item 3 after the delete" "$(item "$work/edits-deleted.ZVT" 3)" kala3
expect "items after the undo" "$(stat -c %s "$work/edits-undone.ZVT")" $((265 * 8))
expect "item 4 after the undo" "$(item "$work/edits-undone.ZVT" 4)" kala4
expect "the quantity after letters" "$(qty "$work/edits-checked.ZVT" 1)" 1
expect "the date after a wrong one" "$(dd if="$work/edits-checked.ZVT" bs=1 skip=184 count=10 2>/dev/null)" 1405/09/21
# The line total of item Index in a saved file.
total() { local at=$(((1 + $2) * 265 + 224)); dd if="$1" bs=1 skip=$((at + 1)) count="$(od -An -tu1 -j "$at" -N 1 "$1" | tr -d ' ')" 2>/dev/null; }
[ -s "$work/edits-big.ZVT" ] || { echo "the invoice past the range was not saved" >&2; fail=1; }
expect "the first quantity of 900" "$(qty "$work/edits-big.ZVT" 1)" 900
expect "the first line total" "$(total "$work/edits-big.ZVT" 1)" 899999999999100
expect "the refused quantity" "$(qty "$work/edits-big.ZVT" 2)" 2
expect "the second line total" "$(total "$work/edits-big.ZVT" 2)" 1999999999998
# The minimum size the window asks for: the notes box (276 wide, 300 from the left at the
# designed width of 895) stays clear of the total box (8 to 290).
read -r min_w min_h < <(sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p' "$work/edits-hints.txt" 2>/dev/null) || true
if [ -z "${min_w:-}" ] || [ "$min_w" -lt 885 ] || [ "$min_h" -lt 400 ]; then
  echo "the window's minimum size is '${min_w:-none} x ${min_h:-none}', expected at least 885 x 400" >&2
  fail=1
fi
for s in 1-menu-on-row-4 2-row-4-deleted 3-row-4-back 4-letters-in-quantity 5-date-refused 6-date-restored \
  7-sum-past-the-range-refused 8-totals-kept 9-preview 10-preview-totals; do
  [ -s "$shots/$s.png" ] || { echo "no screenshot $s" >&2; fail=1; }
done
[ "$fail" = 0 ] || exit 1
echo "deleted the right-clicked row, undid it, refused letters, a wrong date and a sum past the range; screenshots in $shots"
