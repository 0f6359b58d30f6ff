#!/usr/bin/env bash
# Starts the program on a virtual X display with an invoice file and takes a screenshot of each
# ribbon tab, of the application menu and of the item grid's context menu, then checks that the
# commands show pictures: no lettered tile (its pale blue) is left in the ribbon, and the menus
# show coloured icons beside their captions.
# Usage: icons-e2e.sh <tessor binary> <fixture .ZVT> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
tessor=$1
fixture=$2
work=$3
mkdir -p "$work"
file="$work/icons.ZVT"
tabs=(home print settings view)
rm -f "$file" "$work"/icons-*.png "$work"/icons-geometry.txt
working_copy "$fixture" "$file"

run() {
  fresh_settings "$work/icons-config" "$work/icons-data"
  start_program "$tessor" "$file" 'icons\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo "X=$X Y=$Y" >"$work/icons-geometry.txt"
  click() {
    xdotool mousemove "$1" "$2"
    xdotool click "${3:-1}"
  }
  # The tabs, right to left after the application button; the pointer then rests on the title
  # band, where it lights no button.
  local tab_x=(808 741 668 595) i
  for i in 0 1 2 3; do
    click $((X + ${tab_x[$i]})) $((Y + 42))
    xdotool mousemove $((X + 450)) $((Y + 14))
    sleep 1
    import -window root "$work/icons-tab-${tabs[$i]}.png"
  done
  click $((X + 808)) $((Y + 42))
  sleep 0.5
  # The application menu, from the button at the right end of the tab row.
  click $((X + 870)) $((Y + 42))
  sleep 1
  import -window root "$work/icons-application-menu.png"
  xdotool key Escape
  sleep 0.5
  # The grid's context menu on the second item row.
  import -window root "$work/icons-before-menu.png"
  click $((X + 895 - 40 - 113)) $((Y + 146 + 34 + 22 + 10 + 22)) 3
  sleep 1
  import -window root "$work/icons-context-menu.png"
  xdotool key Escape
  sleep 0.5
  stop_program "$pid"
}
on_display run 1024x700x24 "$@"

convert=convert
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
# How many pixels of Colour a region (WxH+X+Y) of a picture holds.
count() {
  "$convert" "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
    -format '%[fx:round(mean*w*h)]' info:
}
# How many strongly coloured pixels a region holds: icons are, captions, frames, the grid's
# pale row colours and the ribbon's pale blue are not.
coloured() {
  "$convert" "$1" -crop "$2" +repage -fx 'max(max(r,g),b)-min(min(r,g),b)' -threshold 35% \
    -format '%[fx:round(mean*w*h)]' info:
}
fail=0
for shot in "${tabs[@]/#/$work/icons-tab-}" ; do
  [ -s "$shot.png" ] || { echo "no screenshot $shot.png" >&2; fail=1; }
done
for shot in application-menu before-menu context-menu; do
  [ -s "$work/icons-$shot.png" ] || { echo "no screenshot icons-$shot.png" >&2; fail=1; }
done
[ "$fail" = 0 ] || exit 1
eval "$(cat "$work/icons-geometry.txt")"
# The ribbon (title band, tabs and the groups): a lettered tile was pale blue (#E0EEFA).
ribbon="895x146+$X+$Y"
for t in "${tabs[@]}"; do
  tiles=$(count "$work/icons-tab-$t.png" "$ribbon" '#E0EEFA')
  [ "$tiles" -lt 40 ] || { echo "the $t tab still shows lettered tiles ($tiles pale blue pixels)" >&2; fail=1; }
  colour=$(coloured "$work/icons-tab-$t.png" "$ribbon")
  echo "$t tab: $colour coloured pixels, $tiles tile pixels"
done
[ "$(coloured "$work/icons-tab-home.png" "$ribbon")" -gt 1500 ] || { echo "the home tab shows no pictures" >&2; fail=1; }
# The menus: the application menu's picture column at the window's right edge below its button,
# the context menu's left of and below the pointer (a right-to-left menu hangs from it there).
# Each is measured before the menu opened and with it open.
click_x=$((X + 895 - 40 - 113)) click_y=$((Y + 146 + 34 + 22 + 10 + 22))
regions=("26x180+$((X + 864))+$((Y + 62))" "160x150+$((click_x - 160))+$click_y")
menus=(application-menu context-menu)
for i in 0 1; do
  before=$(coloured "$work/icons-before-menu.png" "${regions[$i]}")
  open=$(coloured "$work/icons-${menus[$i]}.png" "${regions[$i]}")
  echo "${menus[$i]}: $open coloured pixels, $before before"
  [ "$open" -gt $((before + 100)) ] || { echo "the ${menus[$i]} shows no pictures" >&2; fail=1; }
done
[ "$fail" = 0 ] || exit 1
echo "the ribbon and the menus show their commands' icons; pictures in $work/icons-*.png"
