#!/usr/bin/env bash
# Starts the grid sizing demo on a virtual X display and works both grids (left to right above,
# right to left below) with the mouse: the pointer rests on a row header, a column header, the
# corner, a normal cell and the borders of the fixed column and row; the fixed column is sized
# by dragging its border 30 pixels along the reading direction and the fixed row by dragging its
# border 12 pixels down; at each step it waits for the cursor the demo says it shows. Takes a
# screenshot during the first drag and one after the walk, closes the form with F12 and checks
# the sizes and the sizing events the demo wrote.
# Usage: grid-sizing-demo.sh <grid_sizing_demo binary> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
demo=$1
work=$2
mkdir -p "$work"
out="$work/grid-sizing.txt"
ready="$work/grid-sizing-ready"
shot_drag="$work/grid-sizing-drag.png"
shot="$work/grid-sizing-demo.png"
rm -f "$out" "$shot" "$shot_drag" "$ready" "$ready.points" "$ready.cursor"

point() {  # the screen point $2 (1-6, as the demo lists them) of grid $1 (0 above, 1 below)
  sed -n "$(( $1 * 6 + $2 ))p" "$ready.points"
}

shows() { [ "$(cat "$ready.cursor" 2>/dev/null)" = "$1" ]; }

rest() {  # the pointer comes to x $1, y $2 and the demo shows the cursor named $3
  xdotool mousemove "$1" "$2"
  wait_until 100 "" "" shows "$3" && return 0
  echo "at $1,$2 the cursor is $(cat "$ready.cursor" 2>/dev/null), not $3" >&2
  kill "$pid" 2>/dev/null || true
  return 1
}

run() {
  start_demo "$demo" "$out" "$ready" 'Grid sizing demo' 300 10 || return 1
  local x y g step row
  for g in 0 1; do
    # Ltr: along the reading direction is to the right and the row arrow points right; rtl: to
    # the left, the arrow mirrored.
    step=30 row=row
    [ "$g" = 1 ] && step=-30 row=row-mirrored
    read -r x y <<< "$(point $g 2)"; rest "$x" "$y" "$row" || return 1
    read -r x y <<< "$(point $g 3)"; rest "$x" "$y" column || return 1
    read -r x y <<< "$(point $g 4)"; rest "$x" "$y" all || return 1
    read -r x y <<< "$(point $g 5)"; rest "$x" "$y" arrow || return 1
    # The fixed row's border (from the column header above it), then its drag 12 pixels down.
    read -r x y <<< "$(point $g 6)"
    rest "$x" $((y - 10)) column || return 1
    rest "$x" "$y" vsplit || return 1
    xdotool mousedown 1
    rest "$x" $((y + 6)) vsplit || return 1
    rest "$x" $((y + 12)) vsplit || return 1
    xdotool mouseup 1
    # The fixed column's border (12 pixels lower now, with the row above it), from the row
    # header beside it, then its drag.
    read -r x y <<< "$(point $g 1)"
    y=$((y + 12))
    rest $((x - step / 3)) "$y" "$row" || return 1
    rest "$x" "$y" hsplit || return 1
    xdotool mousedown 1
    rest $((x + step / 2)) "$y" hsplit || return 1
    rest $((x + step)) "$y" hsplit || return 1
    [ "$g" = 0 ] && import -window root "$shot_drag"
    xdotool mouseup 1
  done
  read -r x y <<< "$(point 1 5)"; rest "$x" $((y + 12)) arrow || return 1
  import -window root "$shot"
  xdotool key F12
  wait_for_exit "$pid"
}
on_display run 640x480x24 "$@"

[ -s "$shot" ] || { echo "no screenshot" >&2; exit 1; }
fail=0
expect() {  # a line the output must hold
  grep -qxF "$1" "$out" || { echo "missing: $1" >&2; fail=1; }
}
expect "grid 0 col0=80 row0=34"
expect "grid 1 col0=80 row0=34"
for g in 0 1; do
  expect "grid $g end row 0 height 34"
  expect "grid $g end col 0 width 80"
done
if [ "$fail" != 0 ]; then
  echo "the demo wrote:" >&2
  cat "$out" >&2
  exit 1
fi
echo "both grids sized by their fixed borders with their cursors; screenshots $shot_drag $shot"
