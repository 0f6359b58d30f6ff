#!/usr/bin/env bash
# Opens an invoice of 60 items on a virtual X display: the items grid shows a vertical scroll bar
# at its left edge; dragging its thumb to the foot of the track brings the last items into view,
# where a quantity is changed and saved (the file says which item was edited); the wheel scrolls
# back; the title box's drop-down list shows its Persian rows whole. Screenshots of each step go
# to the work folder.
# Usage: scroll-e2e.sh <tessor binary> <fixture of 60 items> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
tessor=$1
fixture=$2
work=$3
mkdir -p "$work"
file="$work/sixty.ZVT"
report="$work/scroll-e2e.txt"
rm -f "$file" "$report" "$work"/scroll-*.png
working_copy "$fixture" "$file"

# The colour of a pixel of a screenshot, as ImageMagick names it.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -n1 | grep -oE '#[0-9A-F]{6}'; }

run() {
  fresh_settings "$work/scroll-config" "$work/scroll-data"
  start_program "$tessor" "$file" 'sixty\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The items grid: below the ribbon (146) and the heading (34), from the window's left edge;
  # a right-to-left grid has its vertical bar there, inside a one-pixel border.
  local gx=$X gy=$((Y + 146 + 34))
  local barx=$((gx + 9))
  import -window root "$work/scroll-1-top.png"
  echo "bar $(pixel "$work/scroll-1-top.png" "$barx" $((gy + 100)))" >> "$report"
  echo "cells $(pixel "$work/scroll-1-top.png" $((gx + 300)) $((gy + 32)))" >> "$report"

  # The thumb starts below the bar's up arrow; dragged past the track's foot.
  xdotool mousemove "$barx" $((gy + 1 + 17 + 4))
  xdotool mousedown 1
  for dy in 40 80 120 160 200 260; do
    xdotool mousemove "$barx" $((gy + dy))
    sleep 0.1
  done
  xdotool mouseup 1
  sleep 0.5
  import -window root "$work/scroll-2-end.png"

  # The quantity of the fourth row on view: an item near the end now.
  xdotool mousemove $((X + 606)) $((gy + 1 + 21 + 21 * 3 + 10))
  xdotool click 1
  sleep 0.5
  xdotool key --delay 150 7 Return
  sleep 0.5
  import -window root "$work/scroll-3-edited.png"
  local unsaved
  unsaved=$(md5sum < "$file")
  saved() { [ "$(md5sum < "$file")" != "$unsaved" ]; }
  xdotool key ctrl+s
  wait_until 300 "" "" saved || true
  sleep 0.5

  # The wheel over the grid moves back up.
  xdotool mousemove $((X + 300)) $((gy + 80))
  for _ in 1 2 3 4 5 6; do
    xdotool click 4
    sleep 0.1
  done
  sleep 0.5
  import -window root "$work/scroll-4-wheel.png"

  # The title box's arrow (on its left, the box being right to left) drops its list down.
  xdotool mousemove $((X + 236)) $((Y + 146 + 16))
  xdotool click 1
  sleep 1
  import -window root "$work/scroll-5-dropdown.png"
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" | sed 's/^/P_/')"
    # The list hangs under the box, as wide as it (145 pixels).
    if [ "$P_WIDTH" -ge 130 ] && [ "$P_WIDTH" -le 170 ] && [ "$P_HEIGHT" -lt 200 ]; then
      echo "dropdown $P_HEIGHT" >> "$report"
    fi
  done
  xdotool key Escape
  sleep 0.3
  stop_program "$pid"
}
on_display run 1024x700x24 "$@"

fail=0
for s in 1-top 2-end 3-edited 4-wheel 5-dropdown; do
  [ -s "$work/scroll-$s.png" ] || { echo "no screenshot $s" >&2; fail=1; }
done
[ "$fail" = 0 ] || exit 1
cat "$report"
# The bar stands where the grid's cells would otherwise reach: its colour is not theirs.
bar=$(sed -n 's/^bar //p' "$report")
cells=$(sed -n 's/^cells //p' "$report")
[ -n "$bar" ] && [ "$bar" != "$cells" ] && [ "$bar" != "#FFFFFF" ] || {
  echo "no scroll bar at the grid's left edge ($bar)" >&2
  fail=1
}
# The thumb moved: the end view differs from the top one.
if cmp -s "$work/scroll-1-top.png" "$work/scroll-2-end.png"; then
  echo "dragging the thumb changed nothing" >&2
  fail=1
fi
# The item edited after the drag is one of the last ten: its record's quantity is 7 (or 17 when
# the typed digit joined the 1).
edited=0
for i in $(seq 1 60); do
  len=$(od -An -tu1 -j $((265 * (i + 1) + 142)) -N 1 "$file" | tr -d ' ')
  text=$(dd if="$file" bs=1 skip=$((265 * (i + 1) + 143)) count="$len" 2>/dev/null)
  if [ "$text" != 1 ]; then
    edited=$i
    echo "item $i has quantity $text"
  fi
done
if [ "$edited" -lt 51 ]; then
  echo "the item edited after dragging the thumb to the end is $edited, not one of the last ten" >&2
  fail=1
fi
# Three Persian rows of at least the font's line height (Tahoma of 11 pixels: 14) and room.
dropdown=$(sed -n 's/^dropdown //p' "$report" | head -n1)
if [ -z "$dropdown" ] || [ "$dropdown" -lt 48 ]; then
  echo "the drop-down list is ${dropdown:-not} shown ${dropdown:+pixels high}, too short for three rows" >&2
  fail=1
fi
[ "$fail" = 0 ] || exit 1
echo "scrolled to item $edited with the bar; screenshots in $work"
