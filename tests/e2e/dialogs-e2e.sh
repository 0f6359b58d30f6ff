#!/usr/bin/env bash
# The program's boxes and dialogs as a Persian user meets them, on a virtual X display:
#  1. started with an invoice that does not exist, it says which file and why, in a box with a
#     Persian button and the error icon (screenshot);
#  2. a changed invoice and Ctrl+N: the save question with Persian buttons and the question
#     icon (screenshot);
#  3. Ctrl+O: the open dialog, titled as the invoice's open command, in Persian and right to left
#     (screenshot);
#  4. Ctrl+P to the print-to-PDF-file printer: a box names the file written (screenshot).
# Before that, without any display, the program says so in one line and exits non-zero.
# Usage: dialogs-e2e.sh <tessor binary> <fixture .ZVT> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
tessor=$1
fixture=$2
work=$3
mkdir -p "$work"
missing="$work/dialogs-no-such-invoice.ZVT"
file="$work/dialogs.ZVT"
home="$work/dialogs-home"
error_shot="$work/dialogs-open-error.png"
question_shot="$work/dialogs-save-question.png"
open_shot="$work/dialogs-open-dialog.png"
printed_shot="$work/dialogs-printed.png"
box_colours="$work/dialogs-box-colours.txt"

# Whether a picture holds at least a few pixels near the colour #RRGGBB (the icons' fill).
has_colour() {
  local convert=convert
  [ -x /usr/bin/convert ] && convert=/usr/bin/convert
  local n
  n=$("$convert" "$1" -fuzz 6% -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:mean*w*h]' info: 2>/dev/null || echo 0)
  echo "$1 $2 $n" >>"$box_colours"
  awk -v n="$n" 'BEGIN { exit !(n >= 20) }'
}

# Takes a picture of the window Id into Shot until it shows Colour (the window is drawn a
# little after it shows), for up to fifteen seconds; fails if it never does.
shot_has() {
  shot_now() { import -window "$1" "$2" 2>/dev/null && has_colour "$2" "$3"; }
  wait_until 150 "" "" shot_now "$@"
}

# Presses Key for the box or dialog Id and waits up to fifteen seconds for it to close. Without
# a window manager the keys go to the window under the pointer; the program hands them to its
# modal box or dialog, so the pointer stays where it is.
key_to() {
  xdotool key "$2"
  gone() { ! xdotool search --onlyvisible --name '' 2>/dev/null | grep -qx "$1"; }
  wait_until 150 "" "" gone "$1"
}

fail=0
if [ -z "${E2E_ON_DISPLAY:-}" ]; then
  rm -f "$missing" "$error_shot" "$question_shot" "$open_shot" "$printed_shot" "$box_colours"
  # Without a display: one clear line and a non-zero exit, not the backend's abort.
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/dialogs-config" \
    XDG_DATA_HOME="$work/dialogs-data" "$tessor" "$missing" >"$work/dialogs-no-display.out" \
    2>"$work/dialogs-no-display.err"
  code=$?
  set -e
  # The program's own lines (the sanitizers' statistics of a test build are not counted).
  lines=$(grep -v -E '^-+$|^Suppressions used:|^ +count +bytes|^ +[0-9]+ +[0-9]+ |^$' "$work/dialogs-no-display.err" | grep -c . || true)
  if [ "$code" = 0 ] || [ "$code" -ge 128 ]; then
    echo "without a display the program exited with $code" >&2
    fail=1
  fi
  grep -q "no display" "$work/dialogs-no-display.err" || { echo "without a display it did not say so" >&2; fail=1; }
  [ "$lines" = 1 ] || { echo "without a display it wrote $lines lines:" >&2; cat "$work/dialogs-no-display.err" >&2; fail=1; }
fi

run() {
  export XDG_CONFIG_HOME="$work/dialogs-config" XDG_DATA_HOME="$work/dialogs-data" HOME="$home"
  rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$home"
  mkdir -p "$home/Documents"
  working_copy "$fixture" "$file"
  local status=0
  # 1. The missing invoice: the error box comes up while the window starts.
  "$tessor" "$missing" &
  pid=$!
  local box
  box=$(wait_for_window '^ZVTessor$' 600 "$pid" "no box about the missing invoice") || return 1
  wait_for_splash "$pid" || return 1
  # The error icon's red disc, once the box is drawn.
  shot_has "$box" "$error_shot" '#C82020' || { echo "the error box has no error icon" >&2; status=1; }
  key_to "$box" Return || { echo "Return did not close the error box" >&2; status=1; }
  wid=$(wait_for_window '^تسور$' 300 "$pid" "the invoice window did not show after the box") || return 1
  stop_program "$pid"

  # 2. A changed invoice and Ctrl+N: the save question.
  start_program "$tessor" "$file" 'dialogs\.ZVT' || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + 895 - 40 - 113)) $((Y + 146 + 34 + 22 + 10))
  xdotool click 1
  sleep 0.5
  xdotool key --delay 100 7 Return
  sleep 0.5
  xdotool key ctrl+n
  box=$(wait_for_window '^ZVTessor$' 300 "" "no save question") || status=1
  if [ -n "$box" ]; then
    # The question icon's blue disc.
    shot_has "$box" "$question_shot" '#2070C0' || { echo "the save question has no icon" >&2; status=1; }
  fi
  stop_program "$pid"

  # 3. The open dialog.
  start_program "$tessor" "$file" 'dialogs\.ZVT' || return 1
  xdotool key ctrl+o
  local dialog
  dialog=$(wait_for_dialog '^فراخوانی$' 300 "" "no open dialog titled فراخوانی") || status=1
  [ -z "$dialog" ] || import -window "$dialog" "$open_shot"
  stop_program "$pid"

  # 4. Printing to the PDF printer (the print dialog confirmed): the box names the file.
  start_program "$tessor" "$file" 'dialogs\.ZVT' || return 1
  xdotool key ctrl+p
  dialog=$(wait_for_dialog '^چاپ$' 300 "" "no print dialog") || status=1
  if [ -n "$dialog" ]; then
    key_to "$dialog" Return || { echo "Return did not confirm the print dialog" >&2; status=1; }
  fi
  printed() { [ -n "$(find "$home" -name '*.pdf' -size +0 2>/dev/null | head -n1)" ]; }
  wait_until 300 "" "nothing was printed" printed || status=1
  box=$(wait_for_window '^اطلاع$' 300 "" "no box names the printed file") || status=1
  if [ -n "$box" ]; then
    shot_has "$box" "$printed_shot" '#2070C0' || { echo "the printed-file box has no icon" >&2; status=1; }
  fi
  stop_program "$pid"
  return "$status"
}
on_display run 1024x700x24 "$@" || fail=1

for shot in "$error_shot" "$question_shot" "$open_shot" "$printed_shot"; do
  [ -s "$shot" ] || { echo "no screenshot $shot" >&2; fail=1; }
done
[ "$fail" = 0 ] || exit 1
echo "boxes and dialogs in Persian; pictures $error_shot, $question_shot, $open_shot, $printed_shot"
