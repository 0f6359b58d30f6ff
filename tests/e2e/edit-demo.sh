#!/usr/bin/env bash
# Starts the edit demo on a virtual X display with a Persian keyboard map, types Persian text into
# its edit on that keyboard, takes a screenshot, closes the form with Esc and checks the text the
# demo wrote out.
# Usage: edit-demo.sh <edit_demo binary> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
demo=$1
work=$2
mkdir -p "$work"
out="$work/edit-text.txt"
ready="$work/edit-ready"
shot="$work/edit-demo.png"
rm -f "$out" "$shot" "$ready"
expected='سلام دنیا'

run() {
  map_keys Arabic_seen Arabic_lam Arabic_alef Arabic_meem Arabic_dal Arabic_noon Farsi_yeh
  start_demo "$demo" "$out" "$ready" 'Persian edit demo' 20 20 || return 1
  xdotool key --delay 80 Arabic_seen Arabic_lam Arabic_alef Arabic_meem space Arabic_dal Arabic_noon \
    Farsi_yeh Arabic_alef
  sleep 0.5
  import -window root "$shot"
  xdotool key Escape
  wait_for_exit "$pid"
}
on_display run 640x480x24 "$@"

[ -s "$shot" ] || { echo "no screenshot" >&2; exit 1; }
got=$(cat "$out")
if [ "$got" != "$expected" ]; then
  echo "the edit held '$got', expected '$expected'" >&2
  exit 1
fi
echo "typed '$got'; screenshot $shot"
