#!/usr/bin/env bash
# Starts the grid sizing demo on a virtual X display and works both grids (left to right above,
# right to left below) with the mouse: the pointer rests on a row header, a column header, the
# corner, a normal cell and the borders of the fixed column and row; the fixed column is sized
# by dragging its border 30 pixels along the reading direction and the fixed row by dragging its
# border 12 pixels down. Takes a screenshot during the first drag and one after the walk, closes
# the form with F12 and checks the sizes, the sizing events and the cursors the demo noted.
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
rm -f "$out" "$shot" "$shot_drag" "$ready" "$ready.points"

point() {  # the screen point $2 (1-6, as the demo lists them) of grid $1 (0 above, 1 below)
  sed -n "$(( $1 * 6 + $2 ))p" "$ready.points"
}

rest() {  # the pointer comes to x $1, y $2 and stays a moment
  xdotool mousemove "$1" "$2"
  sleep 0.3
}

run() {
  start_demo "$demo" "$out" "$ready" 'Grid sizing demo' 300 10 || return 1
  local x y g step
  for g in 0 1; do
    # Ltr: along the reading direction is to the right; rtl: to the left.
    step=30
    [ "$g" = 1 ] && step=-30
    for p in 2 3 4 5; do
      read -r x y <<< "$(point $g $p)"; rest "$x" "$y"
    done
    # The fixed row's border, then its drag 12 pixels down.
    read -r x y <<< "$(point $g 6)"
    rest "$x" $((y - 10)); rest "$x" "$y"
    xdotool mousedown 1; sleep 0.2
    rest "$x" $((y + 6)); rest "$x" $((y + 12))
    xdotool mouseup 1; sleep 0.3
    # The fixed column's border (it moved down with the row above it), then its drag.
    read -r x y <<< "$(point $g 1)"
    y=$((y + 12))
    rest $((x - step / 3)) "$y"; rest "$x" "$y"
    xdotool mousedown 1; sleep 0.2
    rest $((x + step / 2)) "$y"; rest $((x + step)) "$y"
    [ "$g" = 0 ] && import -window root "$shot_drag"
    xdotool mouseup 1; sleep 0.3
  done
  read -r x y <<< "$(point 1 2)"; rest "$x" $((y + 12))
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
for c in arrow hsplit vsplit row row-mirrored column all; do
  expect "cursor $c"
done
if [ "$fail" != 0 ]; then
  echo "the demo wrote:" >&2
  cat "$out" >&2
  exit 1
fi
echo "both grids sized by their fixed borders with their cursors; screenshots $shot_drag $shot"
