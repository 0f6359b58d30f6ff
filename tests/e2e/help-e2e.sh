#!/usr/bin/env bash
# The help as a user opens it, on a virtual X display: F1 in the invoice window shows the help
# file's page of the invoice window, and F1 in the print dialog shows its start page, each in the
# help viewer, right to left (screenshots of both).
# Usage: help-e2e.sh <tessor binary> <fixture .ZVT> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
tessor=$1
fixture=$2
work=$3
mkdir -p "$work"
file="$work/help.ZVT"
page_shot="$work/help-invoice-page.png"
start_shot="$work/help-start-page.png"

run() {
  fresh_settings "$work/help-config" "$work/help-data"
  export HOME="$work/help-home"
  rm -rf "$HOME"
  mkdir -p "$HOME"
  working_copy "$fixture" "$file"
  local status=0 viewer dialog
  start_program "$tessor" "$file" 'help\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + 300)) $((Y + 300))
  # 1. F1 in the invoice window: the viewer at the invoice window's page, titled as the page.
  xdotool key F1
  viewer=$(wait_for_window '^پنجره تسور$' 100 "" "F1 showed no help page of the invoice window") || status=1
  if [ -n "$viewer" ]; then
    sleep 1
    import -window "$viewer" "$page_shot"
    xdotool windowunmap "$viewer" || true
  fi
  # 2. F1 in the print dialog: the start page, over the dialog.
  xdotool key ctrl+p
  dialog=$(wait_for_window '^چاپ$' 100 "" "no print dialog") || status=1
  if [ -n "$dialog" ]; then
    sleep 1
    xdotool key F1
    viewer=$(wait_for_window '^راهنمای تسور$' 100 "" "F1 in the print dialog showed no help") || status=1
    if [ -n "$viewer" ]; then
      sleep 1
      import -window "$viewer" "$start_shot"
    fi
  fi
  stop_program "$pid"
  return "$status"
}

fail=0
on_display run 1024x700x24 "$@" || fail=1
for shot in "$page_shot" "$start_shot"; do
  [ -s "$shot" ] || { echo "no screenshot $shot" >&2; fail=1; }
done
[ "$fail" = 0 ] || exit 1
echo "help pages shown; pictures $page_shot, $start_shot"
