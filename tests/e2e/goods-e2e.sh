#!/usr/bin/env bash
# Starts the program on a virtual X display with an invoice of one empty item row and a goods
# file of three goods, opens the goods store from the ribbon, leaves it once by its back button
# and once with Escape (each time the goods file and the invoice stay as they were), then adds a
# good typed on a Persian keyboard map (its code, price and stock in Persian digits, its name
# with them: the box that says the file writes them as Latin digits), clicks the first good (an
# order of one), types «۳» over the order in «تعداد سفارش», clicks «تائید و اضافه», saves with
# Ctrl+S and checks that three of the good filled the empty first row and that the new good's
# record holds its numbers.
# Usage: goods-e2e.sh <tessor binary> <fixture .ZVT> <fixture goods file> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
tessor=$1
fixture=$2
goods_fixture=$3
work=$4
mkdir -p "$work"
file="$work/goods.ZVT"
store="$work/goods-data/QuorvinSoftware/Tessor2/Data.zvdf"
shots=(goods-dialog goods-left-by-back goods-left-by-escape goods-new-digits-box goods-new-added goods-dialog-ordered
  goods-confirmed)
for s in "${shots[@]}"; do rm -f "$work/$s.png"; done
rm -f "$file" "$work/goods-steps.txt" "$work"/goods-grid-*.png
working_copy "$fixture" "$file"

run() {
  # The program's settings and goods go to a home of this run.
  fresh_settings "$work/goods-config" "$work/goods-data"
  mkdir -p "$(dirname "$store")"
  working_copy "$goods_fixture" "$store"
  local steps="$work/goods-steps.txt"
  map_keys Farsi_0 Farsi_1 Farsi_2 Farsi_3 Farsi_5 Arabic_dal Arabic_feh Arabic_teh Arabic_ra Arabic_beh Arabic_gaf
  start_program "$tessor" "$file" 'goods\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  local mx=$X my=$Y
  click() {
    xdotool mousemove "$1" "$2"
    xdotool click 1
  }
  shot() { import -window root "$work/$1.png"; }
  # The item grid, to compare before and after (the clock in the status bar stays out).
  grid() { import -window root -crop 890x190+$((mx + 2))+$((my + 180)) +repage "$work/goods-grid-$1.png"; }
  store_open() { visible_window 'انبار' >/dev/null; }
  store_closed() { ! store_open; }
  # The store: the home tab's "انبار" button.
  open_store() {
    click $((mx + 448)) $((my + 90))
    wait_until 300 "" "" store_open || { echo "the store did not open" >>"$steps"; return 1; }
    sleep 1
    local w
    w=$(visible_window 'انبار')
    eval "$(xdotool getwindowgeometry --shell "$w")"
    dx=$X dy=$Y
  }
  # Opens the store, orders one of the first good, leaves with Way ("back": the back button,
  # "escape": the key) and records whether the dialog closed and the goods file stayed.
  leave_store() {
    open_store || return 1
    [ "$1" = back ] && shot goods-dialog
    click $((dx + 400)) $((dy + 67))
    sleep 0.5
    if [ "$1" = back ]; then click $((dx + 68)) $((dy + 405)); else xdotool key Escape; fi
    if wait_until 50 "" "" store_closed; then echo "$1: closed" >>"$steps"; else echo "$1: still open" >>"$steps"; fi
    sleep 0.5
    shot "goods-left-by-$1"
    grid "after-$1"
    if cmp -s "$goods_fixture" "$store"; then echo "$1: goods file unchanged" >>"$steps"; fi
  }
  grid before
  leave_store back || return 1
  if store_closed; then leave_store escape || return 1; fi
  # 3. A new good in Persian digits: the new-good button, then code, name, price and stock, each
  # with Return, and Return in the empty order edit saves it.
  if store_closed; then
    open_store || return 1
    click $((dx + 542)) $((dy + 356))
    sleep 0.5
    xdotool key --delay 120 Farsi_1 Farsi_3 Return Arabic_dal Arabic_feh Arabic_teh Arabic_ra space Farsi_1 \
      Farsi_0 Farsi_0 space Arabic_beh Arabic_ra Arabic_gaf Return Farsi_2 Farsi_5 Farsi_0 Farsi_0 Farsi_0 Return \
      Farsi_5 Return Return
    local box
    if box=$(wait_for_window '^ZVTessor$' 100 "" ""); then
      sleep 0.5
      shot goods-new-digits-box
      echo "new: box" >>"$steps"
      xdotool key Return
      wait_until 50 "" "" eval '! visible_window "^ZVTessor$" >/dev/null' || true
    fi
    sleep 0.5
    shot goods-new-added
    # 4. The first good clicked (an order of one), three typed over the order, confirmed with the
    # button, then the invoice saved.
    click $((dx + 400)) $((dy + 67))
    sleep 0.5
    click $((dx + 135)) $((dy + 320))
    sleep 0.3
    xdotool key --delay 120 ctrl+a Farsi_3
    sleep 0.5
    shot goods-dialog-ordered
    click $((dx + 542)) $((dy + 405))
    wait_until 50 "" "" store_closed && echo "confirm: closed" >>"$steps"
    sleep 1
    local unsaved
    unsaved=$(md5sum <"$file")
    saved() { [ "$(md5sum <"$file")" != "$unsaved" ]; }
    xdotool key ctrl+s
    wait_until 300 "" "" saved || true
    sleep 0.5
    shot goods-confirmed
  fi
  stop_program "$pid"
}
on_display run 1024x700x24 "$@"

fail=0
for s in "${shots[@]}"; do
  [ -s "$work/$s.png" ] || { echo "no screenshot $s.png" >&2; fail=1; }
done
steps=$(cat "$work/goods-steps.txt" 2>/dev/null || true)
for want in "back: closed" "back: goods file unchanged" "escape: closed" "escape: goods file unchanged" \
  "new: box" "confirm: closed"; do
  grep -qxF "$want" <<<"$steps" || { echo "missing step: $want" >&2; fail=1; }
done
# Leaving the store left the invoice's grid as it was.
same() { [ "$(compare -metric AE "$work/goods-grid-before.png" "$work/goods-grid-$1.png" null: 2>&1)" = 0 ]; }
for way in after-back after-escape; do
  if [ -s "$work/goods-grid-$way.png" ]; then
    same "$way" || { echo "the invoice changed: $way" >&2; fail=1; }
  fi
done
# The good filled the empty first item row: one item record, "كاغذ" in code page 1256,
# quantity 3 (typed; the click alone ordered one), price 12500, line total 37500.
field() { od -An -tx1 -j "$1" -N "$2" "$file" | tr -d ' \n'; }
check() {
  local got
  got=$(field "$1" "$2")
  [ "$got" = "$3" ] || { echo "$4: bytes $got, expected $3" >&2; fail=1; }
}
[ "$(stat -c %s "$file")" = 795 ] || { echo "the file has $(stat -c %s "$file") bytes, expected 795 (one item)" >&2; fail=1; }
check 530 5 "04dfc7dbd0" "the description"
check $((530 + 142)) 2 "0133" "the quantity"
check $((530 + 183)) 6 "053132353030" "the price"
check $((530 + 224)) 6 "053337353030" "the line total"
# The stock of the first good went down from 5 to 2; the others kept theirs.
[ "$(od -An -tx1 -j 40 -N 2 "$store" 2>/dev/null | tr -d ' \n')" = "0200" ] || { echo "the first good's stock is not 2" >&2; fail=1; }
# The new good, the fourth record: code 13, "دفتر 100 برگ" in code page 1256, price 25000 in
# ten-thousandths, stock 5.
good() { od -An -tx1 -j $((144 + $1)) -N "$2" "$store" 2>/dev/null | tr -d ' \n'; }
[ "$(stat -c %s "$store")" = 192 ] || { echo "the goods file has $(stat -c %s "$store") bytes, expected 192 (four goods)" >&2; fail=1; }
[ "$(good 0 4)" = "0d000000" ] || { echo "the new good's code: $(good 0 4)" >&2; fail=1; }
[ "$(good 4 13)" = "0ccfddcad12031303020c8d190" ] || { echo "the new good's name: $(good 4 13)" >&2; fail=1; }
[ "$(good 32 8)" = "80b2e60e00000000" ] || { echo "the new good's price: $(good 32 8)" >&2; fail=1; }
[ "$(good 40 2)" = "0500" ] || { echo "the new good's stock: $(good 40 2)" >&2; fail=1; }
[ "$fail" = 0 ] || exit 1
echo "left the store by its back button and by Escape without changes, added a good in Persian digits, then ordered three of a good by the confirm button into the empty first row; pictures in $work"
