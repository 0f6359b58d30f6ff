#!/usr/bin/env bash
# Starts the program on a virtual X display with a 60-item invoice, previews it from the ribbon
# and pages it as a user does: Ctrl+Page Down, End and Home on the keyboard, the mouse wheel,
# the View tab's page buttons and its page number box; then zooms in until the page is wider
# than the view and checks that the right-to-left page shows its right edge. A screenshot of
# each step goes to the work folder; the views are compared with each other.
# Usage: preview-e2e.sh <tessor binary> <fixture .ZVT with items> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
tessor=$1
fixture=$2
work=$3
mkdir -p "$work"
file="$work/preview-60.ZVT"
shots="$work/preview"
rm -rf "$shots" "$file"
mkdir -p "$shots"

# Sixty items: the fixture's header and summary records, then its first item record again and
# again (records are 265 bytes; the program totals the rows itself).
{
  head -c 530 "$fixture"
  for _ in $(seq 1 60); do tail -c +531 "$fixture" | head -c 265; done
} >"$file"

run() {
  fresh_settings "$work/preview-config" "$work/preview-data"
  start_program "$tessor" "$file" 'preview-60\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  click() {
    xdotool mousemove "$1" "$2"
    xdotool click "${3:-1}"
  }
  shot() {
    sleep "${2:-1}"
    import -window root "$shots/$1.png"
  }
  # The ribbon's tabs, right to left after the application button: home, print, settings, view.
  local print_tab_x=$((X + 741)) view_tab_x=$((X + 611)) tab_y=$((Y + 42))
  # Before any preview the View tab's zoom and page commands are off.
  click "$view_tab_x" "$tab_y"
  shot 0-view-tab-before
  # Preview: the first button of the print tab. The pages get the keys at once.
  click "$print_tab_x" "$tab_y"
  sleep 1
  click $((X + 848)) $((Y + 85))
  shot 1-opened 5
  xdotool key ctrl+Next
  shot 2-ctrl-page-down
  xdotool key End
  shot 3-end
  xdotool key Home
  shot 4-home
  # The wheel over the page: three notches down.
  xdotool mousemove $((X + 450)) $((Y + 330))
  xdotool click 5 click 5 click 5
  shot 5-wheel
  # The View tab's "next page" button (the preview left it on the View tab).
  click $((X + 486)) $((Y + 85))
  shot 6-ribbon-next
  # The page number box: 3 and Enter.
  click $((X + 333)) $((Y + 70))
  xdotool key ctrl+a 3 Return
  shot 7-page-box
  # Zoom in four times: 140 %, wider than the view.
  for _ in 1 2 3 4; do
    click $((X + 756)) $((Y + 91))
    sleep 0.5
  done
  shot 8-zoomed
  stop_program "$pid"
  echo "$X $Y" >"$shots/origin.txt"
}
on_display run 1024x700x24 "$@"

fail=0
for s in 0-view-tab-before 1-opened 2-ctrl-page-down 3-end 4-home 5-wheel 6-ribbon-next 7-page-box 8-zoomed; do
  [ -s "$shots/$s.png" ] || { echo "no screenshot $s" >&2; fail=1; }
done
[ "$fail" = 0 ] || exit 1
read -r X Y <"$shots/origin.txt"
convert=convert
compare=compare
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
[ -x /usr/bin/compare ] && compare=/usr/bin/compare
# The viewer's pages: below the ribbon, above the tab set, clear of the scroll bars.
view="840x330+$((X + 30))+$((Y + 150))"
differ() {
  local n
  n=$("$compare" -metric AE "$shots/$1.png[$view]" "$shots/$2.png[$view]" null: 2>&1 || true)
  [ "${n%% *}" != 0 ]
}
expect_differ() {
  if ! differ "$1" "$2"; then
    echo "$3: $1 and $2 show the same" >&2
    fail=1
  fi
}
expect_same() {
  if differ "$1" "$2"; then
    echo "$3: $1 and $2 differ" >&2
    fail=1
  fi
}
expect_differ 1-opened 2-ctrl-page-down "Ctrl+Page Down did not page"
expect_differ 2-ctrl-page-down 3-end "End did not go to the last page"
expect_same 1-opened 4-home "Home did not go back to the first page"
expect_differ 4-home 5-wheel "the wheel did not scroll"
expect_same 2-ctrl-page-down 6-ribbon-next "the ribbon's next page did not show page 2"
expect_differ 6-ribbon-next 7-page-box "the page number box did not page"
# Zoomed wider than the view, the right-to-left page shows its right edge: the gap colour at
# the right end of the view, the white page just left of it, and page (not gap) at its left end.
pixel() { "$convert" "$shots/8-zoomed.png" -format "%[hex:u.p{$1,$2}]" info: 2>/dev/null; }
y=$((Y + 300))
gap=$(pixel $((X + 889)) "$y")
page=$(pixel $((X + 870)) "$y")
left=$(pixel $((X + 40)) "$y")
[ "$gap" = 808080 ] || { echo "zoomed in, the view's right end is not the gap beside the page ($gap)" >&2; fail=1; }
[ "$page" = FFFFFF ] || { echo "zoomed in, the page's right edge is not in view ($page)" >&2; fail=1; }
[ "$left" != 808080 ] || { echo "zoomed in, the page does not reach the view's left end" >&2; fail=1; }
[ "$fail" = 0 ] || exit 1
echo "paged the preview with the keys, the wheel and the ribbon; pictures in $shots"
