#!/usr/bin/env bash
# The help as a user opens it, on a virtual X display: F1 in the invoice window shows the help
# file's page of the invoice window and Esc closes it, and F1 in the print dialog shows its start
# page, each in the help viewer, right to left (screenshots of both). With a damaged help file
# beside the program (220 bytes whose index leads back to itself) F1 shows the viewer's Persian
# error within seconds, Esc closes it and the invoice window goes on (a screenshot of the error).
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
damaged_shot="$work/help-damaged-file.png"

# The damaged help file the viewer's tests make (tests/platform/ui/HelpFiles.h): a file header,
# a directory header whose search starts at index block 0, and that block, whose one entry leads
# to block 0 again.
damaged_help_file() {
  python3 - "$1" <<'PY'
import struct, sys
block = b"PMGI" + struct.pack("<I", 30) + b"\0\0"
block += bytes(40 - len(block))
directory = b"ITSP" + struct.pack("<IIIIIiiIIIII", 1, 0x54, 0x0A, 40, 2, 2, 0, 0, 0, 0xFFFFFFFF, 1, 0x429)
directory += bytes(16) + struct.pack("<I", 0x54) + bytes(12)
content = 0x60 + len(directory) + len(block)
header = b"ITSF" + struct.pack("<IIIII", 3, 0x60, 1, 0, 0x429) + bytes(32)
header += struct.pack("<QQQQQ", content, 0, 0x60, len(directory) + len(block), content)
data = header + directory + block
assert len(data) == 220
open(sys.argv[1], "wb").write(data)
PY
}

# Whether no visible window matches Pattern.
no_window() { ! visible_window "$1" > /dev/null; }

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
    # Esc closes the viewer; the invoice window stays.
    wait_until 50 "" "the help viewer never took the focus" has_focus "$viewer" || status=1
    xdotool key Escape
    wait_until 50 "" "Esc did not close the help viewer" no_window '^پنجره تسور$' || status=1
    kill -0 "$pid" 2>/dev/null && visible_window 'help\.ZVT' > /dev/null ||
      { echo "the invoice window went with the help viewer" >&2; status=1; }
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
  [ "$status" = 0 ] || return "$status"

  # 3. A damaged help file beside the program (a link to it in a folder of its own): F1 shows
  # the Persian error, Esc closes it, and the invoice window goes on taking keys.
  local dir="$work/help-damaged"
  rm -rf "$dir"
  mkdir -p "$dir"
  ln "$tessor" "$dir/tessor" 2>/dev/null || cp "$tessor" "$dir/tessor"
  damaged_help_file "$dir/DEZodu.roz"
  working_copy "$fixture" "$file"
  start_program "$dir/tessor" "$file" 'help\.ZVT' || return 1
  xdotool key F1
  viewer=$(wait_for_window '^راهنما$' 150 "" "F1 with a damaged help file showed no error") || status=1
  if [ -n "$viewer" ]; then
    sleep 1
    import -window "$viewer" "$damaged_shot"
    wait_until 50 "" "the help viewer never took the focus" has_focus "$viewer" || status=1
    xdotool key Escape
    wait_until 50 "" "Esc did not close the help viewer" no_window '^راهنما$' || status=1
  fi
  kill -0 "$pid" 2>/dev/null || { echo "the program ended with the damaged help file" >&2; status=1; }
  wait_until 50 "" "the invoice window did not take the keys back" has_focus "$wid" || status=1
  xdotool key ctrl+p
  dialog=$(wait_for_window '^چاپ$' 100 "" "no print dialog after the damaged help file") || status=1
  stop_program "$pid"
  rm -rf "$dir"
  return "$status"
}

fail=0
on_display run 1024x700x24 "$@" || fail=1
for shot in "$page_shot" "$start_shot" "$damaged_shot"; do
  [ -s "$shot" ] || { echo "no screenshot $shot" >&2; fail=1; }
done
[ "$fail" = 0 ] || exit 1
echo "help pages and the damaged file's error shown; pictures $page_shot, $start_shot, $damaged_shot"
