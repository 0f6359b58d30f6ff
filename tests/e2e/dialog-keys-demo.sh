#!/usr/bin/env bash
# Starts the dialog keys demo on a virtual X display and presses Enter and Esc in its two
# drop-down edits: in the one with DefaultHandling Enter stays the edit's (OK does not answer)
# and Esc, which has an undo, reaches the dialog (Cancel answers); in the one without, Enter
# presses OK and Esc presses Cancel. Every step waits for the demo's own log line instead of a
# fixed time; a screenshot is left to look at.
# Usage: dialog-keys-demo.sh <dialog_keys_demo binary> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
demo=$1
work=$2
mkdir -p "$work"
log="$work/dialog-keys-log.txt"
ready="$work/dialog-keys-ready"
shot="$work/dialog-keys-demo.png"
rm -f "$log" "$shot" "$ready"

logged() { [ -f "$log" ] && grep -qxF "$1" "$log"; }
# Waits (at most thirty seconds) for a line of the log.
await() { wait_until 300 "$pid" "the demo never logged '$1'" logged "$1"; }
count() { [ -f "$log" ] && grep -cxF "$1" "$log" || true; }

run() {
  "$demo" "$log" "$ready" &
  pid=$!
  wid=$(wait_for_window 'Dialog keys demo' 300 "$pid" "the demo window did not show") || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + 300)) $((Y + 140))
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  wait_for_path "$ready" 300 "$pid" "the first edit never took the focus" || return 1
  # The edit with DefaultHandling keeps Enter; its Esc undoes and goes on to the dialog.
  xdotool key Return
  await "up 1 13" || return 1
  xdotool key Escape
  await cancel || return 1
  await "up 1 27" || return 1
  # Moving on to the other edit: anything the keys had sent on is handled by now.
  xdotool key Tab
  await "focus 2" || return 1
  if logged ok; then
    echo "OK answered the Enter the first edit kept" >&2
    kill "$pid"
    return 1
  fi
  # Without DefaultHandling the dialog's buttons answer both.
  xdotool key Return
  await ok || return 1
  xdotool key Escape
  cancelled_twice() { [ "$(count cancel)" = 2 ]; }
  wait_until 300 "$pid" "Cancel did not answer the second edit's Esc" cancelled_twice || return 1
  import -window root "$shot"
  xdotool key ctrl+q
  wait_for_exit "$pid"
}
on_display run 640x480x24 "$@"

[ -s "$shot" ] || { echo "no screenshot" >&2; exit 1; }
[ "$(count ok)" = 1 ] || { echo "OK answered $(count ok) times, expected once" >&2; exit 1; }
[ "$(count cancel)" = 2 ] || { echo "Cancel answered $(count cancel) times, expected twice" >&2; exit 1; }
echo "DefaultHandling kept Enter and passed Esc on; without it OK and Cancel answered; screenshot $shot"
