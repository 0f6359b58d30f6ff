#!/usr/bin/env bash
# The item grid's traps and the logo dialog, walked as a user does on a virtual X display:
#  1. «۲٫۵» typed into a quantity (Persian digits, the Arabic decimal separator) beside a price of
#     2500 is 2.5 with a line total of 6250; a letter typed into the price is refused with a
#     balloon under the cell that stays once the key is let go;
#  2. a description typed and not left, then Ctrl+N answered "No": the invoice saved before stays
#     byte for byte as it was and the new invoice's first row is empty; Tab in the save question
#     moves the focus to «خیر» and Return answers it;
#  3. three tab-separated lines pasted from another program (xclip) into the first row fill three
#     rows, with the line breaks of this desktop (LF) and of Windows programs (CR LF); the amounts
#     are checked, a word in a quantity stays out and one balloon names it;
#  4. the seller page's logo dialog, in a folder of a .bmp, a .jpg and a .txt, offers the two
#     pictures only; the .jpg picked reaches the settings.
# Screenshots of every step go to the work folder; the saved files are checked field by field.
# Usage: traps-e2e.sh <tessor binary> <fixture .ZVT> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
tessor=$(realpath "$1")
fixture=$2
mkdir -p "$3"
# Absolute: step 4 runs the program from another folder.
work=$(cd "$3" && pwd)
file="$work/traps.ZVT"
shots="$work/traps"
logos="$work/traps-logos"
settings="$work/traps-logo-config"
steps="$work/traps-steps.txt"
convert=convert
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
mkdir -p "$shots"
rm -rf "$logos"
rm -f "$file" "$work"/traps-new.ZVT "$work"/traps-rows.ZVT "$shots"/*.png "$work"/traps-saved-*.ZVT "$steps"
working_copy "$fixture" "$file"

# The pixels of a picture, without the file's own metadata.
pixels() { "$convert" "$1" -depth 8 rgb:- | md5sum; }

run() {
  fresh_settings "$work/traps-config" "$work/traps-data"
  local status=0
  # What went wrong on the display, said after it.
  note() { echo "$*" >>"$steps"; }
  # Each key has a keycode of its own before the program reads any (U066B: the Arabic decimal
  # separator, which has no keysym name).
  map_keys Farsi_2 Farsi_5 U066B Arabic_keheh Arabic_alef Arabic_ghain Arabic_thal Arabic_seen \
    Arabic_feh Farsi_yeh Arabic_dal || return 1
  start_program "$tessor" "$file" 'traps\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  local wx=$X wy=$Y
  # Cells: below the ribbon (146), the heading (34) and the header row, 22 pixels a row; the
  # columns from the right edge: row number 40, description 226, quantity 44, price 83.
  row_y() { echo $((wy + 146 + 34 + 22 * $1 + 10)); }
  local desc_x=$((wx + 895 - 40 - 113)) qty_x=$((wx + 895 - 40 - 226 - 22)) price_x=$((wx + 895 - 40 - 226 - 44 - 42))
  shot() { import -window root "$shots/$1.png"; }
  click() { xdotool mousemove "$1" "$2" click 1; }
  # Takes the screenshot Name until it shows the balloon's pale yellow (the tool tips' colour,
  # not the current row's) below row 1 near X, for up to five seconds; fails if it never does.
  balloon_below_row_1() {
    balloon_shown() { shot "$1" && area_has_colour "$shots/$1.png" 420x90+$(($2 - 330))+$(($(row_y 1) + 11)) '#FFFFDC' 400; }
    wait_until 50 "" "" balloon_shown "$@"
  }
  # Ctrl+S on an invoice that has its file, waiting for the file to change; a copy is kept.
  save() {
    local before
    before=$(md5sum <"$1")
    xdotool key ctrl+s
    changed() { [ "$(md5sum <"$1")" != "$before" ]; }
    wait_until 600 "" "" changed "$1" || { note "Ctrl+S did not write $1"; return 1; }
    cp "$1" "$work/traps-saved-$2.ZVT"
  }
  # Ctrl+S on a new invoice: the save dialog, the name typed, the window named after the file.
  save_new() {
    local dlg
    xdotool key ctrl+s
    dlg=$(wait_for_dialog '^ذخیره$' 600 "" "no save dialog for $1") || { note "no save dialog for $1"; return 1; }
    xdotool key ctrl+a
    xdotool type --delay 40 "$work/$1.ZVT"
    xdotool key Return
    wait_for_path "$work/$1.ZVT" 600 "" "" || { note "$1.ZVT was not written"; return 1; }
    wait_for_window "$1\\.ZVT" 300 "" "" >/dev/null || { note "the window does not name $1.ZVT"; return 1; }
    cp "$work/$1.ZVT" "$work/traps-saved-$2.ZVT"
  }
  # Ctrl+N on a saved invoice: no question, a new invoice.
  new_invoice() {
    xdotool key ctrl+n
    wait_for_window '^تسور$' 300 "" "" >/dev/null || { note "Ctrl+N brought no new invoice"; return 1; }
    sleep 0.5
  }
  # Three lines from another program, each ended by the line break Break, pasted into row 1.
  # Usage: paste_rows <break as a printf escape>
  paste_rows() {
    printf 'کاغذ\t3\t1000%bخودکار\t12\t3000%bمنگنه\tدو\t500%b' "$1" "$1" "$1" | xclip -i -selection clipboard 2>/dev/null
    click "$desc_x" "$(row_y 1)"
    sleep 0.5
    xdotool key ctrl+v
    sleep 1
  }

  # 1. A price of 2500, then «۲٫۵» in the quantity; saved.
  click "$price_x" "$(row_y 1)"
  sleep 0.5
  xdotool key --delay 120 2 5 0 0 Return
  click "$qty_x" "$(row_y 1)"
  sleep 0.5
  xdotool key --delay 120 Farsi_2 U066B Farsi_5 Return
  sleep 0.5
  shot 1-decimal-quantity
  save "$file" decimal || status=1
  # A letter in the price: refused, and the balloon stays once the key is up.
  click "$price_x" "$(row_y 1)"
  sleep 0.5
  xdotool key x
  sleep 0.5
  balloon_below_row_1 2-letter-refused "$price_x" || { note "no balloon under the price after a letter"; status=1; }
  xdotool key Escape
  sleep 0.3

  # 2. A description typed and not left, then Ctrl+N.
  click "$desc_x" "$(row_y 1)"
  sleep 0.5
  xdotool key --delay 120 Arabic_keheh Arabic_alef Arabic_ghain Arabic_thal space Arabic_seen Arabic_feh \
    Farsi_yeh Arabic_dal
  sleep 0.5
  shot 3-description-typed
  xdotool key ctrl+n
  local box
  if box=$(wait_for_dialog '^ZVTessor$' 300 "" ""); then
    # The box drawn whole: two pictures of it alike.
    box_drawn() {
      import -window "$box" "$shots/box-before-tab.png" && import -window "$box" "$shots/box-after-tab.png" &&
        [ "$(pixels "$shots/box-before-tab.png")" = "$(pixels "$shots/box-after-tab.png")" ]
    }
    wait_until 50 "" "" box_drawn || true
    shot 4-save-question
    # Tab takes the focus from «بله» to «خیر» (Ctrl of Ctrl+N let go over the blocked window);
    # Return answers the focused button.
    xdotool key Tab
    tab_moved() {
      import -window "$box" "$shots/box-after-tab.png" &&
        [ "$(pixels "$shots/box-before-tab.png")" != "$(pixels "$shots/box-after-tab.png")" ]
    }
    wait_until 30 "" "" tab_moved || { note "Tab does not move the focus between the save question's buttons"; status=1; }
    shot 5-tab-in-question
    xdotool key Return
    gone() { ! xdotool search --onlyvisible --name '' 2>/dev/null | grep -qx "$box"; }
    wait_until 150 "" "" gone || { note "Return on «خیر» did not close the save question"; status=1; }
  else
    note "no save question after Ctrl+N"
    status=1
  fi
  if wait_for_window '^تسور$' 300 "" "" >/dev/null; then
    sleep 0.5
    shot 6-new-invoice
    save_new traps-new new || status=1
  else
    note "no new invoice after «خیر»"
    status=1
  fi

  # 3. Three lines as this desktop's programs put them (LF), into the new invoice; saved.
  paste_rows '\n'
  shot 7-lf-rows-pasted
  xdotool key Escape
  save "$work/traps-new.ZVT" lf-rows || status=1
  # The same as Windows programs put them (CR LF), into another new invoice.
  new_invoice || status=1
  paste_rows '\r\n'
  balloon_below_row_1 8-crlf-rows-pasted "$desc_x" || { note "no balloon after the paste"; status=1; }
  xdotool key Escape
  save_new traps-rows crlf-rows || status=1
  stop_program "$pid"

  # 4. The logo dialog, from a folder of two pictures and a note. A home of its own: the file
  # dialogs remember the last folder they saw.
  mkdir -p "$logos"
  "$convert" -size 48x32 xc:'#C02020' "$logos/1-logo.bmp"
  "$convert" -size 48x32 xc:'#2020C0' "$logos/2-logo.jpg"
  echo "not a picture" >"$logos/3-notes.txt"
  fresh_settings "$settings" "$work/traps-logo-data"
  cd "$logos"
  start_program "$tessor" "$file" 'traps\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  wx=$X wy=$Y
  # The seller tab, the left one of the three under the pages.
  click $((wx + 697)) $((wy + 503 + 10))
  sleep 1
  shot 9-seller-page
  # The "..." button beside the logo's edit.
  click $((wx + 205 + 12)) $((wy + 146 + 236 + 10))
  local title='^تصویر جدیدی برای لوگو انتخاب کنید$' dlg
  if dlg=$(wait_for_dialog "$title" 300 "" ""); then
    sleep 1.5
    import -window "$dlg" "$shots/10-logo-dialog.png"
    # The name box completes from the list the dialog shows: a popup for "1" and "2", none for "3".
    windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
    local alone
    alone=$(windows)
    completes() { [ "$(windows)" -gt "$alone" ]; }
    local first
    for first in 1 2 3; do
      xdotool key ctrl+a BackSpace
      wait_until 30 "" "" eval '! completes'
      xdotool key "$first"
      if wait_until "$([ "$first" = 3 ] && echo 20 || echo 50)" "" "" completes; then
        echo "offered: $first" >>"$steps"
      else
        echo "not offered: $first" >>"$steps"
      fi
    done
    grep -qx "offered: 1" "$steps" && grep -qx "offered: 2" "$steps" ||
      { note "the logo dialog does not offer the .bmp and the .jpg"; status=1; }
    grep -qx "not offered: 3" "$steps" || { note "the logo dialog offers the .txt"; status=1; }
    # The .jpg picked by name.
    xdotool key ctrl+a
    xdotool type --delay 40 2-logo.jpg
    sleep 0.3
    xdotool key Return
    dialog_closed() { ! visible_window "$title" >/dev/null; }
    wait_until 50 "" "" dialog_closed || xdotool key Return
    wait_until 100 "" "" dialog_closed || { note "the logo dialog did not take the .jpg"; status=1; }
    sleep 0.5
    shot 11-logo-picked
    # The seller page's "save changes" button.
    click $((wx + 642 + 60)) $((wy + 146 + 276 + 13))
    in_settings() { grep -rhs '^txtimgArm\.Text=' "$settings" | tr -d '\r' | grep -qE '/traps-logos/2-logo\.jpg$'; }
    wait_until 100 "" "" in_settings || { note "the picked logo did not reach the settings"; status=1; }
  else
    note "no logo dialog"
    status=1
  fi
  stop_program "$pid"
  return "$status"
}
fail=0
on_display run 1024x700x24 "$@" || fail=1

[ ! -f "$steps" ] || grep -v -e '^colour ' -e 'offered: ' "$steps" >&2 || true
# Field Index (0 to 4) of record Record of a saved file, as bytes.
field() {
  local at=$(($2 * 265)) i
  local -a sizes=(71 71 41 41 41)
  for ((i = 0; i < $3; i++)); do at=$((at + sizes[i])); done
  dd if="$1" bs=1 skip=$((at + 1)) count="$(od -An -tu1 -j "$at" -N 1 "$1" | tr -d ' ')" 2>/dev/null
}
# The item rows of a saved file, one a line: description|quantity|price|line total|remarks.
rows() {
  local n i
  n=$(($(stat -c %s "$1") / 265))
  for ((i = 2; i < n; i++)); do
    printf '%s|%s|%s|%s|%s\n' "$(field "$1" "$i" 0)" "$(field "$1" "$i" 2)" "$(field "$1" "$i" 3)" \
      "$(field "$1" "$i" 4)" "$(field "$1" "$i" 1)"
  done | iconv -f CP1256 -t UTF-8
}
expect() {
  if [ "$2" != "$3" ]; then
    printf '%s: got\n%s\nexpected\n%s\n' "$1" "$2" "$3" >&2
    fail=1
  fi
}
saved() { [ -s "$work/traps-saved-$1.ZVT" ] || { echo "the $1 invoice was not saved" >&2; fail=1; return 1; }; }
# 1. 2.5 x 2500.
if saved decimal; then
  expect "the invoice with «۲٫۵» typed" "$(rows "$work/traps-saved-decimal.ZVT")" '|2.5|2500|6250|'
  # 2. Ctrl+N and «خیر» left the file as saved in step 1.
  cmp -s "$file" "$work/traps-saved-decimal.ZVT" || { echo "the invoice left with «خیر» changed on disk" >&2; fail=1; }
fi
# 2. The new invoice's one row is empty.
! saved new || expect "the new invoice after the dropped edit" "$(rows "$work/traps-saved-new.ZVT")" '||||'
# 3. Three rows: 3 x 1000, 12 x 3000, «دو» refused beside 500.
pasted='کاغذ|3|1000|3000|
خودکار|12|3000|36000|
منگنه||500||'
! saved lf-rows || expect "the lines pasted with LF" "$(rows "$work/traps-saved-lf-rows.ZVT")" "$pasted"
! saved crlf-rows || expect "the lines pasted with CR LF" "$(rows "$work/traps-saved-crlf-rows.ZVT")" "$pasted"
for s in 1-decimal-quantity 2-letter-refused 3-description-typed 4-save-question 5-tab-in-question \
  6-new-invoice 7-lf-rows-pasted 8-crlf-rows-pasted 9-seller-page 10-logo-dialog 11-logo-picked; do
  [ -s "$shots/$s.png" ] || { echo "no screenshot $s" >&2; fail=1; }
done
[ "$fail" = 0 ] || exit 1
echo "decimal quantity, dropped edit, pasted rows and the logo dialog as expected; screenshots in $shots"
