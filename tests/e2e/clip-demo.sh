#!/usr/bin/env bash
# Starts the clipboard demo on a virtual X display and exchanges its cells with xclip, another
# program on the same desktop: Ctrl+C in the grid is read back as text/plain and text/rtf, F6 as
# text/html, all in UTF-8 with the Persian cells intact; then text put on the clipboard by
# xclip is pasted into the grid with Ctrl+V, and the cells the demo wrote out are checked.
# Usage: clip-demo.sh <clip_demo binary> <work folder>
set -euo pipefail
. "$(dirname "$0")/display-lib.sh"
demo=$1
work=$2
mkdir -p "$work"
out="$work/clip-cells.txt"
ready="$work/clip-ready"
shot="$work/clip-demo.png"
rm -f "$out" "$shot" "$ready" "$work"/clip-*.got

clip_has() { xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx "$1"; }
# The block as another program reads it (a zero some formats end with dropped).
clip_get() { xclip -o -selection clipboard -t "$1" | tr -d '\000' > "$work/clip-$2.got"; }

run() {
  start_demo "$demo" "$out" "$ready" 'Clipboard demo' 200 60 || return 1
  xdotool key ctrl+c
  wait_until 300 "$pid" "the copy never reached the clipboard" clip_has text/rtf || return 1
  clip_get text/plain plain
  clip_get text/rtf rtf
  xdotool key F6
  wait_until 300 "$pid" "the HTML copy never reached the clipboard" clip_has text/html || return 1
  clip_get text/html html
  # Another program's text: two rows of two fields, the last row closed by a line break.
  printf 'قلم\t۳۵۰\r\nپاک‌کن\t۱۲۰\r\n' | xclip -i -selection clipboard
  sleep 0.3
  # Onto cell (1, 3) (columns 90 and rows 24 wide, one pixel of grid line) and paste there.
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + 135)) $((Y + 87)) click 1
  sleep 0.3
  rm -f "$out"
  xdotool key ctrl+v
  wait_for_path "$out" 300 "$pid" "the paste changed no cell" || return 1
  sleep 0.5
  import -window root "$shot" || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
on_display run 480x300x24 "$@"

fail=0
check() {  # <what> <got file> <expected text>
  if [ "$(cat "$2")" != "$3" ]; then
    printf '%s held:\n%s\nexpected:\n%s\n' "$1" "$(cat "$2")" "$3" >&2
    fail=1
  fi
}
check text/plain "$work/clip-plain.got" "$(printf 'مداد\t۱۲۰۰\r\nدفتر\t۹۰۰\r')"
check text/rtf "$work/clip-rtf.got" '{\rtf1\ansi \u1605?\u1583?\u1575?\u1583?}'
grep -qi '>دفتر</td>' "$work/clip-html.got" && grep -qi '>۹۰۰</td>' "$work/clip-html.got" || { echo "text/html lacks the cells:" >&2; cat "$work/clip-html.got" >&2; fail=1; }
grep -qi 'charset=utf-8' "$work/clip-html.got" || { echo "text/html declares no UTF-8" >&2; fail=1; }
expected=$(printf '%s\n' '1,1={\rtf1\ansi مداد}' '1,2=۱۲۰۰' '2,1=دفتر' '2,2=۹۰۰' '3,1=قلم' '3,2=۳۵۰' '4,1=پاک‌کن' '4,2=۱۲۰')
check "the grid" "$out" "$expected"
[ $fail = 0 ] || exit 1
echo "clipboard exchanged with xclip as expected; screenshot $shot"
