#!/usr/bin/env bash
# Starts the drag demo twice on a virtual X display, a source and a target program, and drags
# two rows of selected cells from the source's grid into the target's with the mouse (the
# desktop's drag between two processes). Checks the cells each program wrote out: the target
# took the text at the cell under the pointer, the source moved it (its cells are cleared).
# Usage: drag-demo.sh <drag_demo binary> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
demo=$1
work=$2
mkdir -p "$work"
src_out="$work/drag-source.txt"
dst_out="$work/drag-target.txt"
shot="$work/drag-demo.png"
rm -f "$src_out" "$dst_out" "$shot" "$work"/drag-*-ready

run() {
  DRAG_DEMO_ROLE=target "$demo" "$dst_out" "$work/drag-target-ready" &
  local tpid=$!
  DRAG_DEMO_ROLE=source "$demo" "$src_out" "$work/drag-source-ready" &
  local spid=$!
  local swid twid
  swid=$(wait_for_window 'Drag source' 300 "$spid" "the source window did not show") || return 1
  twid=$(wait_for_window 'Drop target' 300 "$tpid" "the target window did not show") || return 1
  wait_for_path "$work/drag-source-ready" 300 "$spid" "the source never got ready" || return 1
  wait_for_path "$work/drag-target-ready" 300 "$tpid" "the target never got ready" || return 1
  sleep 0.5
  local sx sy tx ty
  eval "$(xdotool getwindowgeometry --shell "$swid")"; sx=$X; sy=$Y
  eval "$(xdotool getwindowgeometry --shell "$twid")"; tx=$X; ty=$Y
  # Cell (1, 1) of the source (selected with (2, 2)); cell (2, 2) of the target. Fixed column
  # and columns 70 wide, rows 24 high.
  xdotool mousemove $((sx + 105)) $((sy + 36))
  sleep 0.3
  xdotool mousedown 1
  sleep 0.2
  local i
  for i in 1 2 3 4 5 6; do
    xdotool mousemove $((sx + 105 + i * 4)) $((sy + 36 + i))
    sleep 0.1
  done
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((sx + 130 + i * (tx + 175 - sx - 130) / 10)) $((sy + 42 + i * (ty + 60 - sy - 42) / 10))
    sleep 0.1
  done
  sleep 0.5
  import -window root "$work/drag-during.png" || true
  xdotool mouseup 1
  wait_for_path "$dst_out" 50 "" "the target took no drop" || { kill "$tpid" "$spid" 2>/dev/null; return 1; }
  wait_for_path "$src_out" 50 "" "the source saw no end of its drag" || { kill "$tpid" "$spid" 2>/dev/null; return 1; }
  sleep 0.5
  import -window root "$shot"
  kill "$tpid" "$spid" 2>/dev/null || true
  wait "$tpid" "$spid" 2>/dev/null || true
}
on_display run 720x300x24 "$@"

[ -s "$shot" ] || { echo "no screenshot" >&2; exit 1; }
expected_target=$(printf '%s\n' 'dropped' '2,2=مداد' '2,3=۱۲۰۰' '3,2=دفتر' '3,3=۹۰۰')
expected_source=$(printf '%s\n' 'effect=2' '3,1=pen' '3,2=15')
fail=0
got_target=$(cat "$dst_out"); got_source=$(cat "$src_out")
if [ "$got_target" != "$expected_target" ]; then
  printf 'the target held:\n%s\nexpected:\n%s\n' "$got_target" "$expected_target" >&2; fail=1
fi
if [ "$got_source" != "$expected_source" ]; then
  printf 'the source held:\n%s\nexpected:\n%s\n' "$got_source" "$expected_source" >&2; fail=1
fi
[ $fail = 0 ] || exit 1
echo "cells dragged between two programs as expected; screenshot $shot"
