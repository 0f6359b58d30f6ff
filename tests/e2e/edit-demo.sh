#!/usr/bin/env bash
# Starts the edit demo on a virtual X display with a Persian keyboard map, types Persian text into
# its edit on that keyboard, takes a screenshot, closes the form with Esc and checks the text the
# demo wrote out.
# Usage: edit-demo.sh <edit_demo binary> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
inner=0
if [ "${1:-}" = --on-display ]; then
  inner=1
  shift
fi
demo=$1
work=$2
mkdir -p "$work"
out="$work/edit-text.txt"
ready="$work/edit-ready"
shot="$work/edit-demo.png"
rm -f "$out" "$shot" "$ready"
expected='سلام دنیا'

run() {
  # The Persian letters get keys of their own before typing starts, so nothing is remapped while
  # the demo reads its keys (xdotool would borrow one spare key per letter and put it back at once,
  # and a slow client reads some letters after that).
  xmodmap -e "keycode 38 = Arabic_seen" -e "keycode 39 = Arabic_lam" -e "keycode 40 = Arabic_alef" \
    -e "keycode 41 = Arabic_meem" -e "keycode 42 = Arabic_dal" -e "keycode 43 = Arabic_noon" \
    -e "keycode 44 = Farsi_yeh"
  "$demo" "$out" "$ready" &
  local pid=$!
  local wid
  wid=$(wait_for_window 'Persian edit demo' 300 "$pid" "the demo window did not show") || return 1
  # No window manager runs here: the keyboard follows the pointer into the window.
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + 20)) $((Y + 20))
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  # The demo says when its edit has the focus.
  wait_for_path "$ready" 300 "$pid" "the demo's edit never took the focus" || return 1
  sleep 0.5
  xdotool key --delay 80 Arabic_seen Arabic_lam Arabic_alef Arabic_meem space Arabic_dal Arabic_noon \
    Farsi_yeh Arabic_alef
  sleep 0.5
  import -window root "$shot"
  xdotool key Escape
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$pid"
}
if [ "$inner" = 1 ]; then
  run
  exit $?
fi
xvfb-run -a -s "-screen 0 640x480x24 -ardelay 60000 -arinterval 60000" "$0" --on-display "$demo" "$work"

[ -s "$shot" ] || { echo "no screenshot" >&2; exit 1; }
got=$(cat "$out")
if [ "$got" != "$expected" ]; then
  echo "the edit held '$got', expected '$expected'" >&2
  exit 1
fi
echo "typed '$got'; screenshot $shot"
