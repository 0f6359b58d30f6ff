#!/usr/bin/env bash
# Starts the grid editors demo on a virtual X display with a Persian keyboard map. In the first
# data row, each column's editor is opened by typing into its cell: Persian text, a Persian
# letter that picks a combo item, a sum on the calculator, Persian letters that complete a detail,
# multi-column and grid list item; Enter stores each. In the second row the detail list's cell is
# chosen by a click, opened with F2 and its popup by a click on its button; an item is typed and
# Enter stores it. Takes a screenshot, closes the form with F12 and checks the cells the demo
# wrote out. Each step waits for the demo to say it has handled the one before (its state file).
# Usage: grid-editors-demo.sh <grid_editors_demo binary> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
demo=$1
work=$2
mkdir -p "$work"
out="$work/grid-editors-values.txt"
ready="$work/grid-editors-ready"
shot="$work/grid-editors-demo.png"
state="$ready.state"
rm -f "$out" "$shot" "$ready" "$ready.cells" "$state"

cell() {  # the screen centre of column $1 in data row $2 (the first when not given)
  sed -n "$(( $1 + 6 * (${2:-1} - 1) ))p" "$ready.cells"
}
# Clicks the cell of column $1 in data row $2 and waits until it is the current cell.
choose_cell() {
  local x y
  read -r x y <<< "$(cell "$1" "$2")"
  click_at "$state" "$pid" "$x" "$y" || return 1
  wait_for_state "$state" "cell $1 $2" 300 "$pid" "the click did not choose the cell $1, $2"
}

run() {
  map_keys Arabic_qaf Arabic_lam Arabic_meem Arabic_khah Arabic_alef Arabic_noon Arabic_gaf Arabic_seen
  start_demo "$demo" "$out" "$ready" 'Grid editors demo' 300 100 || return 1
  choose_cell 1 1 && type_keys "$state" "$pid" Arabic_qaf Arabic_lam Arabic_meem Return || return 1
  choose_cell 2 1 && type_keys "$state" "$pid" Arabic_khah Return || return 1
  choose_cell 3 1 && type_keys "$state" "$pid" 2 plus 3 Return || return 1
  choose_cell 4 1 && type_keys "$state" "$pid" Arabic_alef Arabic_noon Return || return 1
  choose_cell 5 1 && type_keys "$state" "$pid" Arabic_gaf Return || return 1
  choose_cell 6 1 && type_keys "$state" "$pid" Arabic_seen Return || return 1
  # The second row's detail cell: chosen by a click, its editor opened with F2 and its list by a
  # click on the editor's arrow button (at the cell's left end: the grid reads right to left).
  choose_cell 4 2 && type_keys "$state" "$pid" F2 || return 1
  wait_for_state "$state" "editor open" 300 "$pid" "F2 did not open the cell's editor" || return 1
  local x y
  read -r x y <<< "$(cell 4 2)"
  click_at "$state" "$pid" $((x - 37)) "$y" || return 1
  wait_for_state "$state" "popup open" 300 "$pid" "the detail list did not open" || return 1
  type_keys "$state" "$pid" Arabic_seen || return 1
  import -window root "$shot"
  xdotool key Return
  wait_for_state "$state" "popup closed" 300 "$pid" "Enter did not close the detail list" || return 1
  xdotool key F12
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
