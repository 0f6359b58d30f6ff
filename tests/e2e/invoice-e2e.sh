#!/usr/bin/env bash
# Starts the program on a virtual X display with an invoice file as its argument, types a
# Persian description, a quantity and a price into the first item row on a Persian keyboard
# map, saves with Ctrl+S, takes a screenshot, ends the program and checks the bytes written.
# Usage: invoice-e2e.sh <tessor binary> <fixture .ZVT> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
tessor=$1
fixture=$2
work=$3
mkdir -p "$work"
file="$work/invoice.ZVT"
shot="$work/invoice-window.png"
rows="$work/invoice-grid-rows.txt"
rm -f "$file" "$shot" "$rows"
working_copy "$fixture" "$file"
before=$(od -An -tx1 "$file" | tr -d ' \n')

run() {
  # The program's settings and goods go to a home of this run.
  fresh_settings "$work/config" "$work/data"
  map_keys Arabic_keheh Arabic_alef Arabic_ghain Arabic_thal Arabic_seen Arabic_feh Farsi_yeh Arabic_dal
  # The window's caption names the file once it has been opened.
  start_program "$tessor" "$file" 'invoice\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The description cell of the first item row: below the ribbon (146), the heading (34) and the
  # grid's header row; the description column is the second from the right edge.
  local cx=$((X + 895 - 40 - 113)) cy=$((Y + 146 + 34 + 22 + 10))
  xdotool mousemove "$cx" "$cy"
  xdotool click 1
  sleep 1
  xdotool key --delay 80 Arabic_keheh Arabic_alef Arabic_ghain Arabic_thal space Arabic_seen Arabic_feh \
    Farsi_yeh Arabic_dal
  xdotool key --delay 150 Return 3 Return 2 5 0 0 Return
  sleep 0.5
  local unsaved
  unsaved=$(md5sum < "$file")
  saved() { [ "$(md5sum < "$file")" != "$unsaved" ]; }
  xdotool key ctrl+s
  wait_until 300 "" "" saved || true
  sleep 0.5
  import -window root "$shot"
  # Where the item grid's header row and first item row lie, across the grid's width.
  echo "$((Y + 146 + 34 + 11)) $((Y + 146 + 34 + 22 + 10)) $((X + 20)) $((WIDTH - 40))" >"$rows"
  stop_program "$pid"
}
on_display run 1024x700x24 "$@"

[ -s "$shot" ] || { echo "no screenshot" >&2; exit 1; }
field() { od -An -tx1 -j "$1" -N "$2" "$file" | tr -d ' \n'; }
fail=0
check() {
  local got
  got=$(field "$1" "$2")
  if [ "$got" != "$3" ]; then
    echo "$4: bytes $got, expected $3" >&2
    fail=1
  fi
}
[ "$(stat -c %s "$file")" = 795 ] || { echo "the file has $(stat -c %s "$file") bytes, expected 795" >&2; fail=1; }
# The header kept what the file brought: customer name, economic code and invoice number.
check 0 1 "0f" "the customer field's length"
check 142 5 "0431303031" "the invoice number"
# The item typed: "کاغذ سفید" in code page 1256, quantity 3, price 2500, line total 7500.
check 530 10 "0998c7dbd020d3ddedcf" "the description"
check $((530 + 142)) 2 "0133" "the quantity"
check $((530 + 183)) 5 "0432353030" "the price"
check $((530 + 224)) 5 "0437353030" "the line total"
# The header row shows a column separator (a grey line, not the header's light face) above each
# grid line of the first item row.
read -r header_y item_y grid_x grid_w <"$rows"
convert=convert
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
row_pixels() { "$convert" "$shot" -crop "${grid_w}x1+${grid_x}+$1" +repage -depth 8 txt:- | tail -n +2; }
separators=$(awk 'NR == FNR { split($2, c, /[(),]/); line[FNR] = c[2] == 192 && c[3] == 192 && c[4] == 192; next }
  line[FNR] { n++; split($2, c, /[(),]/); if (c[2] >= 208 || c[3] >= 208 || c[4] >= 208) missing++ }
  END { printf "%d %d", n, missing }' <(row_pixels "$item_y") <(row_pixels "$header_y"))
read -r lines missing <<<"$separators"
if [ "$lines" -lt 3 ] || [ "$missing" != 0 ]; then
  echo "header separators: $missing of the $lines grid lines of the item row have none above them" >&2
  fail=1
fi
after=$(od -An -tx1 "$file" | tr -d ' \n')
[ "$before" != "$after" ] || { echo "the file was not saved" >&2; fail=1; }
[ "$fail" = 0 ] || exit 1
echo "saved the typed item; screenshot $shot"
