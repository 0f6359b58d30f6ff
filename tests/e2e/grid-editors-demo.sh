#!/usr/bin/env bash
# Starts the grid editors demo on a virtual X display with a Persian keyboard map. In the first
# data row, each column's editor is opened by typing into its cell: Persian text, a Persian
# letter that picks a combo item, a sum on the calculator, Persian letters that complete a detail,
# multi-column and grid list item; Enter stores each. In the second row the detail list's cell is
# chosen by a click, opened with F2 and its popup by a click on its button; an item is typed and
# Enter stores it. Takes
# a screenshot, closes the form with F12 and checks the cells the demo wrote out.
# Usage: grid-editors-demo.sh <grid_editors_demo binary> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
demo=$1
work=$2
mkdir -p "$work"
out="$work/grid-editors-values.txt"
ready="$work/grid-editors-ready"
shot="$work/grid-editors-demo.png"
rm -f "$out" "$shot" "$ready" "$ready.cells"

cell() {  # the screen centre of column $1 in data row $2 (the first when not given)
  sed -n "$(( $1 + 6 * (${2:-1} - 1) ))p" "$ready.cells"
}

run() {
  map_keys Arabic_qaf Arabic_lam Arabic_meem Arabic_khah Arabic_alef Arabic_noon Arabic_gaf Arabic_seen
  start_demo "$demo" "$out" "$ready" 'Grid editors demo' 300 100 || return 1
  local k="xdotool key --delay 120" x y
  read -r x y <<< "$(cell 1)"; xdotool mousemove "$x" "$y" click 1; sleep 0.2
  $k Arabic_qaf Arabic_lam Arabic_meem Return
  read -r x y <<< "$(cell 2)"; xdotool mousemove "$x" "$y" click 1; sleep 0.2
  $k Arabic_khah Return
  read -r x y <<< "$(cell 3)"; xdotool mousemove "$x" "$y" click 1; sleep 0.2
  $k 2 plus 3 Return
  read -r x y <<< "$(cell 4)"; xdotool mousemove "$x" "$y" click 1; sleep 0.2
  $k Arabic_alef Arabic_noon Return
  read -r x y <<< "$(cell 5)"; xdotool mousemove "$x" "$y" click 1; sleep 0.2
  $k Arabic_gaf Return
  read -r x y <<< "$(cell 6)"; xdotool mousemove "$x" "$y" click 1; sleep 0.2
  $k Arabic_seen Return
  sleep 0.3
  # The second row's detail cell: chosen by a click, its editor opened with F2 and its list by a
  # click on the editor's arrow button (at the cell's left end: the grid reads right to left).
  read -r x y <<< "$(cell 4 2)"
  xdotool mousemove "$x" "$y" click 1
  sleep 0.3
  $k F2
  sleep 0.4
  xdotool mousemove $((x - 37)) "$y" click 1
  sleep 0.5
  $k Arabic_seen
  sleep 0.3
  import -window root "$shot"
  $k Return
  sleep 0.3
  $k F12
  wait_for_exit "$pid"
}
on_display run 640x480x24 "$@"

[ -s "$shot" ] || { echo "no screenshot" >&2; exit 1; }
expected=$(printf '%s\n' 'قلم' 'خدمات' '5.00' 'انار' 'گلابی' 'سیب' '' '' '' 'سیب' '' '')
got=$(cat "$out")
if [ "$got" != "$expected" ]; then
  echo "the cells held:" >&2
  echo "$got" >&2
  echo "expected:" >&2
  echo "$expected" >&2
  exit 1
fi
echo "every editor stored its value; screenshot $shot"
