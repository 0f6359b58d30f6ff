#!/usr/bin/env bash
# Starts the program on a virtual X display with an invoice file and runs the export group's
# HTML, RTF, JPG, GIF, BMP and XLS buttons, each through its options dialog and file dialog;
# then checks that the HTML, the RTF and the workbook hold the Persian texts and amounts and that
# each picture is one A4 page.
# Usage: exports-e2e.sh <tessor binary> <fixture .ZVT> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
tessor=$1
fixture=$2
work=$3
mkdir -p "$work"
file="$work/exports.ZVT"
out="$work/exports-out"
shot="$work/exports-after.png"

rm -rf "$out" "$shot"
mkdir -p "$out"
working_copy "$fixture" "$file"

run() {
  export XDG_CONFIG_HOME="$work/exports-config" XDG_DATA_HOME="$work/exports-data" HOME="$work/exports-home"
  rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME"
  mkdir -p "$HOME"
  start_program "$tessor" "$file" 'exports\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The ribbon's print tab; its export group holds small buttons in three columns.
  local tab_x=$((X + 741)) tab_y=$((Y + 42))
  click() {
    xdotool mousemove "$1" "$2"
    xdotool click 1
  }
  # Button offset, the file asked for, and the file the export writes.
  local -a buttons=("570 111 invoice.html invoice.html" "630 91 invoice.rtf invoice.rtf" "570 91 invoice.jpg invoice.1.jpg"
                    "630 111 invoice.gif invoice.1.gif" "570 71 invoice.bmp invoice.1.bmp"
                    "630 71 invoice.xlsx invoice.xlsx")
  local b dx dy asked written
  for b in "${buttons[@]}"; do
    read -r dx dy asked written <<<"$b"
    click "$tab_x" "$tab_y"
    click $((X + dx)) $((Y + dy))
    # Its options dialog, then the file dialog; then back to the window with every dialog closed.
    if wait_for_other_window "$wid" 300 "" "no options dialog for $asked" > /dev/null; then
      xdotool key Return
      if wait_for_dialog '^ذخیره با نام$' 300 "" "no file dialog for $asked" > /dev/null; then
        xdotool key ctrl+a
        xdotool type --delay 40 "$out/$asked"
        xdotool key Return
        wait_until 300 "" "no $written" test -s "$out/$written" || true
      fi
    fi
    wait_for_dialogs_closed "$wid" 300 "" "the export of $asked left a dialog open" || true
  done
  import -window root "$shot"
  stop_program "$pid"
}
on_display run 1024x700x24 "$@"

fail=0
if [ -s "$out/invoice.html" ]; then
  for want in "تسور فروش" "كاغذ A4" "خودكار آبی" "جلد سخت" "1,250,000" "1,644,656" "1405/09/21"; do
    grep -qF -- "$want" "$out/invoice.html" || { echo "the HTML lacks \"$want\"" >&2; fail=1; }
  done
  xmllint --html --noout "$out/invoice.html" 2>"$work/exports-xmllint.txt" || true
  [ ! -s "$work/exports-xmllint.txt" ] || { echo "xmllint finds errors in the HTML:" >&2; cat "$work/exports-xmllint.txt" >&2; fail=1; }
else
  echo "no HTML was exported" >&2
  fail=1
fi
if [ -s "$out/invoice.xlsx" ]; then
  unzip -tq "$out/invoice.xlsx" >/dev/null || { echo "the workbook is no sound zip file" >&2; fail=1; }
  strings_xml=$(unzip -p "$out/invoice.xlsx" xl/sharedStrings.xml)
  for want in "تسور فروش" "خودكار آبی" "جلد سخت" "1405/09/21"; do
    grep -qF -- "$want" <<<"$strings_xml" || { echo "the workbook lacks \"$want\"" >&2; fail=1; }
  done
else
  echo "no workbook was exported" >&2
  fail=1
fi
if [ -s "$out/invoice.rtf" ]; then
  # Persian as unicode escapes: the first letters of the shop's name.
  for want in '{\rtf1\ansi' '\u1578\'"'"'3f\u1587\'"'"'3f\u1608\'"'"'3f\u1585\'"'"'3f' "1,250,000" "1,644,656" "1405/09/21"; do
    grep -qF -- "$want" "$out/invoice.rtf" || { echo "the RTF lacks \"$want\"" >&2; fail=1; }
  done
else
  echo "no RTF was exported" >&2
  fail=1
fi
for f in invoice.1.jpg:JPEG invoice.1.gif:GIF invoice.1.bmp:BMP; do
  name=${f%%:*} format=${f##*:}
  if [ -s "$out/$name" ]; then
    read -r m w h < <(identify -format '%m %w %h\n' "$out/$name" | head -n1)
    [[ "$m" == "$format"* ]] || { echo "$name is $m, not $format" >&2; fail=1; }
    # A4 at 96 dpi.
    { [ $((w - 794)) -le 2 ] && [ $((794 - w)) -le 2 ] && [ $((h - 1123)) -le 2 ] && [ $((1123 - h)) -le 2 ]; } ||
      { echo "$name is $w x $h, not an A4 page at 96 dpi" >&2; fail=1; }
  else
    echo "no $name was exported" >&2
    fail=1
  fi
done
[ "$fail" = 0 ] || exit 1
echo "exported the invoice to HTML, RTF, JPEG, GIF, BMP and a workbook; picture $shot"
