#!/usr/bin/env bash
# Starts the program on a virtual X display with a one-item invoice and works its item rows by
# real keys and clicks: Tab out of a row's last cell into the row it appends and on over it, Return
# in the remarks, Insert from an open editor, Page Down and Ctrl+End over the totals row, two rows
# pasted, the first deleted by its header and brought back with Ctrl+Z. After each step the
# invoice is saved and the saved rows are checked: every text stays in the row it was typed into.
# Screenshots of every step go to the work folder.
# Usage: rows-e2e.sh <tessor binary> <fixture .ZVT> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
tessor=$1
fixture=$2
work=$3
mkdir -p "$work"
file="$work/rows.ZVT"
shots="$work/rows"
mkdir -p "$shots"
rm -f "$file" "$shots"/*.png "$work"/rows-*.ZVT
working_copy "$fixture" "$file"

run() {
  fresh_settings "$work/rows-config" "$work/rows-data"
  map_keys Arabic_alef Arabic_lam Arabic_feh Arabic_beh Arabic_jeem Arabic_dal Farsi_yeh Arabic_keheh Arabic_waw
  start_program "$tessor" "$file" 'rows\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # Cells: below the ribbon (146), the heading (34) and the header row, 22 pixels a row; the
  # columns from the right edge: row number 40, description 226, quantity 44, price 83, line
  # total 96, then the remarks.
  row_y() { echo $((Y + 146 + 34 + 22 * $1 + 10)); }
  local number_x=$((X + 895 - 20)) desc_x=$((X + 895 - 40 - 113)) remarks_x=$((X + 120))
  local k="xdotool key --delay 120"
  save_as() { save_and_copy "$file" "$work/rows-$1.ZVT"; }
  shot() { import -window root "$shots/$1.png"; }
  # Row 1 typed with Tab between the cells; Tab out of its remarks appends row 2 and opens its
  # description, where «3» goes; Tab on.
  xdotool mousemove "$desc_x" "$(row_y 1)" click 1
  sleep 0.5
  $k Arabic_alef Arabic_lam Arabic_feh Tab 2 Tab 1 0 0 0 Tab Tab Arabic_beh Tab
  sleep 0.3
  $k 3 Tab
  sleep 0.5
  shot 1-tab-into-the-new-row
  save_as tabbed
  # On to row 2's last cell, Tab (row 3 appears), Tab again with nothing typed.
  $k Tab Tab Tab Tab Tab
  sleep 0.5
  shot 2-tab-over-the-new-row
  save_as tabbed-on
  # Return in row 1's remarks ends the edit; what is typed next is the next cell's.
  xdotool mousemove "$remarks_x" "$(row_y 1)" click 1
  sleep 0.5
  $k ctrl+a Arabic_jeem Return
  sleep 0.3
  $k Arabic_dal Arabic_waw Return
  sleep 0.5
  shot 3-return-in-the-remarks
  save_as returned
  # Insert from the open editor of row 1's description: a row after it, typed into.
  xdotool mousemove "$desc_x" "$(row_y 1)" click 1
  sleep 0.5
  $k Insert
  sleep 0.5
  $k Farsi_yeh Arabic_keheh Return
  sleep 0.5
  shot 4-inserted
  save_as inserted
  # Page Down from row 1, then Ctrl+End: both land on the last item row (its description, then
  # its remarks), typed into; Return from its remarks appends a row.
  xdotool mousemove "$desc_x" "$(row_y 1)" click 1
  sleep 0.5
  $k Escape Next
  sleep 0.5
  shot 5-page-down
  $k ctrl+a 7 Return
  sleep 0.3
  xdotool mousemove "$desc_x" "$(row_y 1)" click 1
  sleep 0.5
  $k Escape ctrl+End
  sleep 0.5
  shot 6-ctrl-end
  $k ctrl+a 8 Return
  sleep 0.5
  save_as paged
  # Two rows pasted over rows 1 and 2, row 1 deleted by its header and brought back.
  printf 'یک\t2\t1000\t\tیادداشت\r\nدو\t3\t500\r\n' | xclip -selection clipboard -i
  xdotool mousemove "$desc_x" "$(row_y 1)" click 1
  sleep 0.5
  $k Escape ctrl+v
  sleep 1
  shot 7-pasted
  xdotool mousemove "$number_x" "$(row_y 1)" click 1
  sleep 0.5
  $k ctrl+Delete
  sleep 0.5
  shot 8-deleted
  $k ctrl+z
  sleep 0.5
  shot 9-undone
  $k Tab
  sleep 0.3
  $k Escape
  sleep 0.5
  shot 10-tab-and-escape
  save_as undone
  stop_program "$pid"
}
on_display run 1024x700x24 "$@"

# The saved item rows, one line each: description|remarks|quantity|price|line total.
rows() {
  /usr/bin/python3 - "$1" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read()
for at in range(2 * 265, len(data), 265):
    rec = data[at:at + 265]
    fields = []
    for off, size in ((0, 70), (71, 70), (142, 40), (183, 40), (224, 40)):
        n = rec[off]
        fields.append(rec[off + 1:off + 1 + min(n, size)].decode('cp1256').replace('\u064a', '\u06cc'))
    print('|'.join(fields))
EOF
}
fail=0
expect() {
  local got
  got=$(rows "$work/rows-$1.ZVT" 2>&1 || true)
  if [ "$got" != "$2" ]; then
    echo "after $1 the rows are:" >&2
    echo "$got" >&2
    echo "expected:" >&2
    echo "$2" >&2
    fail=1
  fi
}
for f in tabbed tabbed-on returned inserted paged undone; do
  [ -s "$work/rows-$f.ZVT" ] || { echo "the invoice was not saved after the step '$f'" >&2; exit 1; }
done
expect tabbed "$(printf '%s\n' 'الف|ب|2|1000|2000' '3||||')"
expect tabbed-on "$(printf '%s\n' 'الف|ب|2|1000|2000' '3||||' '||||')"
expect returned "$(printf '%s\n' 'الف|ج|2|1000|2000' 'دو||||' '||||')"
expect inserted "$(printf '%s\n' 'الف|ج|2|1000|2000' 'یک||||' 'دو||||' '||||')"
expect paged "$(printf '%s\n' 'الف|ج|2|1000|2000' 'یک||||' 'دو||||' '7|8|||' '||||')"
expect undone "$(printf '%s\n' 'یک|یادداشت|2|1000|2000' 'دو||3|500|1500' 'دو||||' '7|8|||' '||||')"
for s in 1-tab-into-the-new-row 2-tab-over-the-new-row 3-return-in-the-remarks 4-inserted 5-page-down 6-ctrl-end \
  7-pasted 8-deleted 9-undone 10-tab-and-escape; do
  [ -s "$shots/$s.png" ] || { echo "no screenshot $s" >&2; fail=1; }
done
[ "$fail" = 0 ] || exit 1
echo "every typed text stayed in its row; screenshots in $shots"
