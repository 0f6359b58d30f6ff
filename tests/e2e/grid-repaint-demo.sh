#!/usr/bin/env bash
# Starts the grid repaint demo on a virtual X display and, in each grid (left to right above,
# right to left below), clicks cell (3, 1) and presses Down. Reads the window's pixels back from
# the screen after each step: the active row's colour must leave row 1 and come to row 2 (the
# current cell itself aside), and the grid's frame must show the look's border colour.
# Usage: grid-repaint-demo.sh <grid_repaint_demo binary> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
demo=$1
work=$2
mkdir -p "$work"
out="$work/grid-repaint.txt"
ready="$work/grid-repaint-ready"
shots="$work/grid-repaint"
mkdir -p "$shots"
rm -f "$out" "$ready" "$ready.points" "$shots"/*.png

point() {  # the screen point $2 (1-3, as the demo lists them) of grid $1 (0 above, 1 below)
  sed -n "$(($1 * 3 + $2))p" "$ready.points"
}

# The colour of the screen pixel at x $2, y $3 of the screenshot $1, as rrggbb.
pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'
}

run() {
  start_demo "$demo" "$out" "$ready" 'Grid repaint demo' 300 10 || return 1
  wait_for_path "$ready.points" 300 "$pid" "the demo did not say where its cells are" || return 1
  local g x y
  for g in 0 1; do
    read -r x y < <(point "$g" 1)
    xdotool mousemove "$x" "$y" click 1
    sleep 0.5
    # One cell to the side first, so that the cell under test is not the current one.
    xdotool key --delay 120 Escape Right
    sleep 0.5
    import -window root "$shots/grid$g-row1.png"
    xdotool key --delay 120 Escape Down
    sleep 0.8
    import -window root "$shots/grid$g-row2.png"
  done
  xdotool key F12
  wait_for_exit "$pid"
}
on_display run 640x480x24 "$@"

fail=0
for g in 0 1; do
  read -r x1 y1 < <(point "$g" 1)
  read -r x2 y2 < <(point "$g" 2)
  read -r fx fy < <(point "$g" 3)
  for s in row1 row2; do
    [ -s "$shots/grid$g-$s.png" ] || { echo "no screenshot grid$g-$s" >&2; exit 1; }
  done
  # The active row: the cell under test lies in the current row before and after the move.
  before1=$(pixel "$shots/grid$g-row1.png" "$x1" "$((y1 + 7))")
  before2=$(pixel "$shots/grid$g-row1.png" "$x2" "$((y2 + 7))")
  after1=$(pixel "$shots/grid$g-row2.png" "$x1" "$((y1 + 7))")
  after2=$(pixel "$shots/grid$g-row2.png" "$x2" "$((y2 + 7))")
  if [ "$before1" = "$before2" ]; then
    echo "grid $g: row 1 (current) and row 2 show the same colour $before1 before the move" >&2
    fail=1
  fi
  if [ "$after1" != "$before2" ] || [ "$after2" != "$before1" ]; then
    echo "grid $g: after Down row 1 shows $after1 (expected $before2) and row 2 $after2 (expected $before1)" >&2
    fail=1
  fi
  # The look's border: 12164479 is 7f9db9.
  frame=$(pixel "$shots/grid$g-row2.png" "$((fx + 30))" "$fy")
  if [ "$frame" != "7f9db9" ]; then
    echo "grid $g: the frame is $frame, expected the look's border 7f9db9" >&2
    fail=1
  fi
done
[ "$fail" = 0 ] || exit 1
echo "the active row followed the cursor and the frame has the look's colour in both grids; screenshots in $shots"
