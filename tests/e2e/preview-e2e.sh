#!/usr/bin/env bash
# Starts the program on a virtual X display with a 60-item invoice, previews it from the ribbon
# and pages it as a user does: Ctrl+Page Down, End and Home on the keyboard, the mouse wheel,
# the View tab's page buttons and its page number box; then zooms in until the page is wider
# than the view and checks that the right-to-left page shows its right edge. A screenshot of
# each step goes to the work folder; the views are compared with each other. Nothing waits a
# fixed time: paging begins once the pages are prepared (the print command opens its dialog only
# then), and each step waits until the view shows what the step brings.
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

convert=convert
compare=compare
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
[ -x /usr/bin/compare ] && compare=/usr/bin/compare

# Whether two screenshots are alike in Region (WxH+X+Y).
same_in() {
  local n
  n=$("$compare" -metric AE "$1[$3]" "$2[$3]" null: 2>&1 || true)
  [ "${n%% *}" = 0 ]
}
# The same for the viewer's pages: below the ribbon, above the tab set, clear of the scroll bars
# (view is set once the window's place is known).
same_view() { same_in "$1" "$2" "$view"; }

# Zoomed wider than the view, the right-to-left page shows its right edge: the gap colour at the
# right end of the view, the white page just left of it, and page (not gap) at its left end.
# With "report" after the file it says what is wrong.
zoomed_in() {
  local y=$((Y + 300)) gap page left ok=0
  pixel() { "$convert" "$1" -format "%[hex:u.p{$2,$3}]" info: 2>/dev/null; }
  gap=$(pixel "$1" $((X + 889)) "$y")
  page=$(pixel "$1" $((X + 870)) "$y")
  left=$(pixel "$1" $((X + 40)) "$y")
  [ "$gap" = 808080 ] || { [ -z "${2:-}" ] || echo "zoomed in, the view's right end is not the gap beside the page ($gap)" >&2; ok=1; }
  [ "$page" = FFFFFF ] || { [ -z "${2:-}" ] || echo "zoomed in, the page's right edge is not in view ($page)" >&2; ok=1; }
  [ "$left" != 808080 ] || { [ -z "${2:-}" ] || echo "zoomed in, the page does not reach the view's left end" >&2; ok=1; }
  return "$ok"
}

run() {
  fresh_settings "$work/preview-config" "$work/preview-data"
  start_program "$tessor" "$file" 'preview-60\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  view="840x330+$((X + 30))+$((Y + 150))"
  click() {
    xdotool mousemove "$1" "$2"
    xdotool click "${3:-1}"
  }
  shot() { import -window root "$shots/$1.png"; }
  # Takes the screenshot Name again and again (at most thirty seconds) until Check, given its
  # file, holds and the next screenshot shows the same window (it is drawn whole); the last one
  # stays, for the comparisons at the end to judge.
  shot_until() {
    local name=$1
    shift
    shot_holds() {
      shot "$name"
      "$@" "$shots/$name.png" || return 1
      shot settled
      same_in "$shots/$name.png" "$shots/settled.png" "${WIDTH}x${HEIGHT}+$X+$Y"
    }
    wait_until 300 "" "$name: the view did not show the step's page in time" shot_holds "$@" || true
  }
  differs_from() { ! same_view "$shots/$1.png" "$2"; }
  same_as() { same_view "$shots/$1.png" "$2"; }
  # A shown page is white: a strip across the viewer is light.
  light() {
    local l
    l=$("$convert" "$1" -crop 400x100+$((X + 200))+$((Y + 330)) -format '%[fx:mean]' info: 2>/dev/null) || return 1
    awk -v l="$l" 'BEGIN { exit !(l > 0.75) }'
  }
  # The ribbon's tabs, right to left after the application button: home, print, settings, view;
  # a tab shows its commands in the ribbon's band below them.
  local print_tab_x=$((X + 741)) view_tab_x=$((X + 611)) tab_y=$((Y + 42))
  local band="$((WIDTH - 20))x70+$((X + 10))+$((Y + 55))"
  ribbon_changed() { ! same_in "$shots/$1.png" "$2" "$band"; }
  shot home-tab
  # Before any preview the View tab's zoom and page commands are off.
  click "$view_tab_x" "$tab_y"
  shot_until 0-view-tab-before ribbon_changed home-tab
  # Preview: the first button of the print tab. The pages get the keys at once.
  click "$print_tab_x" "$tab_y"
  shot_until print-tab ribbon_changed 0-view-tab-before
  click $((X + 848)) $((Y + 85))
  shot_until 1-shown light
  # The print command opens its dialog only once the pages are prepared (a command given while
  # they are being prepared is refused): its dialog, cancelled, says that paging can begin.
  local prepared=""
  for _ in 1 2 3 4 5 6; do
    xdotool key ctrl+p
    if wait_for_dialog '^چاپ$' 100 "" "" >/dev/null; then
      prepared=1
      break
    fi
  done
  [ -n "$prepared" ] || { echo "the print dialog never showed: the pages were not prepared" >&2; stop_program "$pid"; return 1; }
  xdotool key Escape
  wait_for_dialogs_closed "$wid" 300 "$pid" "the print dialog did not close" || return 1
  wait_until 300 "$pid" "the invoice window did not take the keys back" has_focus "$wid" || return 1
  shot_until 1-opened light
  xdotool key ctrl+Next
  shot_until 2-ctrl-page-down differs_from 1-opened
  xdotool key End
  shot_until 3-end differs_from 2-ctrl-page-down
  xdotool key Home
  shot_until 4-home same_as 1-opened
  # The wheel over the page: three notches down.
  xdotool mousemove $((X + 450)) $((Y + 330))
  xdotool click 5 click 5 click 5
  shot_until 5-wheel differs_from 4-home
  # The View tab's "next page" button (the preview left it on the View tab).
  click $((X + 486)) $((Y + 85))
  shot_until 6-ribbon-next same_as 2-ctrl-page-down
  # The page number box: 3 and Enter.
  click $((X + 333)) $((Y + 70))
  xdotool key ctrl+a 3 Return
  shot_until 7-page-box differs_from 6-ribbon-next
  # Zoom in four times: 140 %, wider than the view; the view shows the page's right edge then.
  # Each step is drawn before the next click, and the clicks are apart by more than a double
  # click's time.
  local before=7-page-box
  for n in 1 2 3; do
    click $((X + 756)) $((Y + 91))
    shot_until "zoom-$n" differs_from "$before"
    before=zoom-$n
    sleep 0.5
  done
  click $((X + 756)) $((Y + 91))
  shot_until 8-zoomed zoomed_in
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
view="840x330+$((X + 30))+$((Y + 150))"
expect_differ() {
  if same_view "$shots/$1.png" "$shots/$2.png"; then
    echo "$3: $1 and $2 show the same" >&2
    fail=1
  fi
}
expect_same() {
  if ! same_view "$shots/$1.png" "$shots/$2.png"; then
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
zoomed_in "$shots/8-zoomed.png" report || fail=1
[ "$fail" = 0 ] || exit 1
echo "paged the preview with the keys, the wheel and the ribbon; pictures in $shots"
