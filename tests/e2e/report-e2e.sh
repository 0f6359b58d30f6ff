#!/usr/bin/env bash
# Starts the program on a virtual X display with an invoice file, previews it from the ribbon
# (screenshot), exports it to PDF through the export's options and file dialogs, prints it with
# Ctrl+P to the print-to-PDF-file printer, then checks the texts and totals of both files.
# Usage: report-e2e.sh <tessor binary> <fixture .ZVT> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
tessor=$1
fixture=$2
work=$3
mkdir -p "$work"
file="$work/report.ZVT"
exported="$work/report-exported.pdf"
home="$work/report-home"
preview_shot="$work/report-preview.png"
final_shot="$work/report-after-print.png"

rm -f "$file" "$exported" "$preview_shot" "$final_shot"
working_copy "$fixture" "$file"

run() {
  # Settings, goods and printed files go to folders of this run.
  export XDG_CONFIG_HOME="$work/report-config" XDG_DATA_HOME="$work/report-data" HOME="$home"
  rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$home"
  mkdir -p "$home"
  start_program "$tessor" "$file" 'report\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The ribbon's print tab, right to left after the application button and the home tab.
  local tab_x=$((X + 741)) tab_y=$((Y + 42))
  click() {
    xdotool mousemove "$1" "$2"
    xdotool click 1
  }
  # Preview: the first button of the print tab; the viewer shows the page once it is light.
  click "$tab_x" "$tab_y"
  click $((X + 848)) $((Y + 85))
  local convert=convert
  [ -x /usr/bin/convert ] && convert=/usr/bin/convert
  # How light a strip across the viewer is: a shown page is white, an empty viewer grey.
  lightness() {
    import -window root "$preview_shot"
    "$convert" "$preview_shot" -crop 400x100+$((X + 200))+$((Y + 330)) -format '%[fx:mean]' info: \
      >"$work/report-preview-lightness.txt" 2>/dev/null || return 1
    awk -v l="$(cat "$work/report-preview-lightness.txt")" 'BEGIN { exit !(l > 0.75) }'
  }
  wait_until 300 "" "" lightness || true
  # PDF: the export group's PDF button; its options dialog, then the file dialog.
  # A click the loaded display let pass is given once more before the dialog is called missing.
  pdf_options() {
    click "$tab_x" "$tab_y"
    click $((X + 506)) $((Y + 71))
    wait_for_other_window "$wid" 300 "" "$1" > /dev/null
  }
  if pdf_options "" || pdf_options "no PDF options dialog"; then
    xdotool key Return
    if wait_for_dialog '^ذخیره با نام$' 300 "" "no file dialog" > /dev/null; then
      xdotool key ctrl+a
      xdotool type --delay 40 "$exported"
      xdotool key Return
      wait_until 300 "" "no exported file" test -s "$exported" || true
    fi
  fi
  wait_for_dialogs_closed "$wid" 300 "" "the export left a dialog open" || true
  # Print: Ctrl+P, the print dialog confirmed with the PDF printer chosen.
  xdotool key ctrl+p
  wait_for_dialog '^چاپ$' 300 "" "no print dialog" > /dev/null && xdotool key Return
  printed() { [ -n "$(find "$home" -name '*.pdf' -size +0 2>/dev/null | head -n1)" ]; }
  wait_until 300 "" "" printed || true
  # The box that names the printed file.
  wait_for_window '^اطلاع$' 300 "" "no box names the printed file" > /dev/null || true
  import -window root "$final_shot"
  stop_program "$pid"
}
on_display run 1024x700x24 "$@"

fail=0
for shot in "$preview_shot" "$final_shot"; do
  [ -s "$shot" ] || { echo "no screenshot $shot" >&2; fail=1; }
done
lightness=$(cat "$work/report-preview-lightness.txt" 2>/dev/null || echo 0)
awk -v l="$lightness" 'BEGIN { exit !(l > 0.75) }' || { echo "the preview shows no page (lightness $lightness)" >&2; fail=1; }
# The exported file: one A4 page whose text layer gives the Persian texts and the amounts.
if [ -s "$exported" ]; then
  # (The invoice file keeps the Arabic kaf of its code page; pdftotext adds direction marks and
  # moves the blanks around digits inside Persian text, so those are looked for word by word.)
  text=$(pdftotext -enc UTF-8 "$exported" - | LC_ALL=C sed 's/\xe2\x80[\xaa-\xae]//g')
  for want in "تسور فروش" "كاغذ A4" "خودكار آبی" "دفتر" "بسته" "برگی" "جلد سخت" "1,250,000" "1,676,000" \
    "167,600" "1,508,400" "135,756" "1,644,656" "1024" "1405/09/21"; do
    grep -qF -- "$want" <<<"$text" || { echo "the exported PDF lacks \"$want\"" >&2; fail=1; }
  done
  pdfinfo "$exported" | grep -Eq "Page size: *59[56](\.[0-9]+)? x 84[12](\.[0-9]+)?" || { echo "the exported page is not A4" >&2; fail=1; }
  pdftoppm -r 60 -png -f 1 -l 1 "$exported" "$work/report-exported-page"
else
  echo "nothing was exported" >&2
  fail=1
fi
# The printed file: the printer's text layer gives the letters in their presentation forms, so
# the numbers are what is compared.
printed=$(find "$home" -name '*.pdf' -size +0 2>/dev/null | head -n1)
if [ -n "$printed" ]; then
  text=$(pdftotext -enc UTF-8 "$printed" - | LC_ALL=C sed 's/\xe2\x80[\xaa-\xae]//g')
  for want in "1,250,000" "1,676,000" "1,644,656" "1024" "1405/09/21"; do
    grep -qF -- "$want" <<<"$text" || { echo "the printed PDF lacks \"$want\"" >&2; fail=1; }
  done
  [ "$(pdfinfo "$printed" | sed -n 's/^Pages: *//p')" = 1 ] || { echo "the printed PDF has not one page" >&2; fail=1; }
  cp "$printed" "$work/report-printed.pdf"
else
  echo "nothing was printed" >&2
  fail=1
fi
[ "$fail" = 0 ] || exit 1
echo "previewed, exported and printed the invoice; pictures $preview_shot, $final_shot"
