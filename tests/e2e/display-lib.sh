# Shared by the scripts that drive a program on a virtual X display (sourced, not run).

# The part of a script that needs the display: called as is, the script runs itself again, with
# the same arguments, under a virtual X display of the size Screen (WxHxDepth, with key repeat
# off) and goes on after it with that run's status (a failure ends the script under set -e); in
# that second run this calls Function and exits with its status.
# Usage: on_display <function> <screen> "$@"
on_display() {
  local fn=$1 screen=$2
  shift 2
  if [ -n "${E2E_ON_DISPLAY:-}" ]; then
    "$fn"
    exit $?
  fi
  # The server picks a free display number itself and says it once it takes connections, so
  # scripts run side by side never share one (a number picked from the lock files can be taken
  # by another script's server between the look and the start). It must not reset when its last
  # client leaves: a reset puts back the keyboard map that map_keys set before the program
  # connected.
  local numfile xpid num="" status=0
  numfile=$(mktemp)
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "$screen" -ardelay 60000 -arinterval 60000 \
    3>"$numfile" 2>/dev/null &
  xpid=$!
  for _ in $(seq 1 300); do
    # The number is whole once its line ends.
    [ "$(wc -l <"$numfile")" -ge 1 ] && num=$(tr -dc 0-9 <"$numfile")
    [ -n "$num" ] && break
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numfile"
  if [ -z "$num" ]; then
    echo "the virtual display did not start" >&2
    kill "$xpid" 2>/dev/null || true
    return 1
  fi
  DISPLAY=":$num" E2E_ON_DISPLAY=1 "$0" "$@" || status=$?
  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
  return "$status"
}

# Runs Command until it succeeds, sleeping at most Tenths tenths of a second in all between the
# tries; on time-out says Missing (unless ""), ends the program Pid (none when "") and fails. The
# sleeps grow from one tenth to four tenths: a try starts processes, and on a loaded machine a
# wait that tried ten times a second took the processor from the program it waited for.
# Usage: wait_until <tenths> <pid> <missing text> <command>...
wait_until() {
  local tenths=$1 pid=$2 missing=$3 slept=0 step=1
  shift 3
  while :; do
    "$@" && return 0
    [ "$slept" -lt "$tenths" ] || break
    sleep "0.$step"
    slept=$((slept + step))
    [ "$step" -ge 4 ] || step=$((step * 2))
  done
  [ -z "$missing" ] || echo "$missing" >&2
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  return 1
}

# Prints the id of a visible window whose name matches Pattern; fails when there is none.
visible_window() {
  local w
  w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
  [ -n "$w" ] && echo "$w"
}

# Waits up to Tenths tenths of a second for a visible window whose name matches Pattern and
# prints its id; on time-out says Missing, ends the program Pid and fails.
# Usage: wid=$(wait_for_window <pattern> <tenths> <pid> <missing text>) || return 1
wait_for_window() { wait_until "$2" "$3" "$4" visible_window "$1"; }

# Whether the keyboard focus is on the window Wid.
has_focus() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ]; }

# Prints the id of a visible named window other than Wid (the program's main window): the
# dialog or box it shows; fails when there is none.
other_window() {
  local w
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    [ "$w" != "$1" ] && { echo "$w"; return 0; }
  done
  return 1
}

# Waits up to Tenths tenths of a second for a visible window whose name matches Pattern and then
# for the keyboard focus to be on it (a window shows before it takes the keys), and prints its
# id; on time-out says Missing, ends the program Pid and fails.
# Usage: dlg=$(wait_for_dialog <pattern> <tenths> <pid> <missing text>) || return 1
wait_for_dialog() {
  local w
  w=$(wait_for_window "$@") || return 1
  wait_until "$2" "$3" "$4 (it never took the focus)" has_focus "$w" || return 1
  echo "$w"
}

# The same for whatever dialog or box the program shows over its window Wid.
# Usage: dlg=$(wait_for_other_window <wid> <tenths> <pid> <missing text>) || return 1
wait_for_other_window() {
  local w
  w=$(wait_until "$2" "$3" "$4" other_window "$1") || return 1
  wait_until "$2" "$3" "$4 (it never took the focus)" has_focus "$w" || return 1
  echo "$w"
}

# Waits up to Tenths tenths of a second until no window but Wid shows (the dialogs closed).
# Usage: wait_for_dialogs_closed <wid> <tenths> <pid> <missing text> || return 1
wait_for_dialogs_closed() {
  no_other_window() { ! other_window "$1" > /dev/null; }
  wait_until "$2" "$3" "$4" no_other_window "$1"
}

# Waits up to Tenths tenths of a second for Path to exist; on time-out says Missing, ends the
# program Pid and fails.
# Usage: wait_for_path <path> <tenths> <pid> <missing text> || return 1
wait_for_path() { wait_until "$2" "$3" "$4" test -e "$1"; }

# Whether a window without a caption of its own shows (the program's start-up splash, the date
# edit's dropped-down calendar): such a window goes by the program's name.
captionless_window_shown() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = tessor ] && return 0
  done
  return 1
}

# The program's start-up splash lies over its window for two seconds: clicks wait until it has
# closed.
# Usage: wait_for_splash <pid> || return 1
wait_for_splash() {
  splash_closed() { ! captionless_window_shown; }
  wait_until 300 "$1" "the start-up splash did not close" splash_closed
}

# Whether the picture Shot holds at least Count pixels of the colour #RRGGBB inside the rectangle
# WxH+X+Y; the count found goes to the caller's file $steps, when it has one.
# Usage: area_has_colour <shot> <WxH+X+Y> <#RRGGBB> <count>
area_has_colour() {
  local convert=convert n
  [ -x /usr/bin/convert ] && convert=/usr/bin/convert
  n=$("$convert" "$1" -crop "$2" +repage -fuzz 0.5% -fill black +opaque "$3" -fill white -opaque "$3" \
    -format '%[fx:mean*w*h]' info: 2>/dev/null || echo 0)
  [ -z "${steps:-}" ] || echo "colour $3 in $(basename "$1") at $2: $n pixels" >>"$steps"
  awk -v n="$n" -v min="$4" 'BEGIN { exit !(n >= min) }'
}

# Gives each keysym a key of its own before typing starts, so nothing is remapped while the
# program reads its keys. Without it xdotool types a keysym the map lacks on one spare key that it
# maps to that keysym and back to nothing around each press: a loaded program reads the key with
# whatever map holds by then (another letter, or none), and two such keys in a row on one key
# code can even look like key repeat. The keys taken are ones the map leaves empty, never a
# letter's: a walk still presses Ctrl+S and the like. Fails when the map did not take.
# Usage: map_keys <keysym>...
map_keys() {
  local k map
  local -a codes args
  map=$(xmodmap -pke) || return 1
  # Empty keys from the top down; xdotool takes its own spare key from the bottom.
  mapfile -t codes < <(awk '$1 == "keycode" && NF == 3 && $2 > 8 { print $2 }' <<< "$map" | sort -rn)
  if [ "${#codes[@]}" -lt $(($# + 1)) ]; then
    echo "the keyboard map has too few empty keys for $# keysyms" >&2
    return 1
  fi
  local i=0
  for k in "$@"; do
    args+=(-e "keycode ${codes[$i]} = $k")
    i=$((i + 1))
  done
  xmodmap "${args[@]}" || return 1
  map=$(xmodmap -pke) || return 1
  i=0
  for k in "$@"; do
    if ! grep -Eq "^keycode +${codes[$i]} = $k( |\$)" <<< "$map"; then
      echo "the keyboard map did not take: key ${codes[$i]} is not $k" >&2
      return 1
    fi
    i=$((i + 1))
  done
}

# Starts a demo program of the tests with its output and ready files, waits for its window
# (named Title), puts the pointer DX, DY into the window and gives it the focus (no window
# manager runs here: the keyboard follows the pointer), then waits until the demo says that its
# control to type into has the focus. Sets pid (the demo's) and wid (its window's).
# Usage: start_demo <demo> <output> <ready> <title> <dx> <dy> || return 1
start_demo() {
  "$1" "$2" "$3" &
  pid=$!
  wid=$(wait_for_window "$4" 300 "$pid" "the demo window did not show") || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + $5)) $((Y + $6))
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  wait_for_path "$3" 300 "$pid" "the demo's control to type into never took the focus"
}

# Whether the state file Path that a demo keeps (DemoProgram::WatchState) has the line Line.
has_state() { [ -f "$1" ] && grep -qxF -- "$2" "$1"; }

# Waits up to Tenths tenths of a second for the demo's state file Path to have the line Line; on
# time-out says Missing and what the state was, ends the program Pid and fails.
# Usage: wait_for_state <path> <line> <tenths> <pid> <missing text> || return 1
wait_for_state() {
  wait_until "$3" "" "" has_state "$1" "$2" && return 0
  echo "$5 (the demo's state: $(tr '\n' ';' < "$1" 2>/dev/null))" >&2
  [ -z "$4" ] || kill "$4" 2>/dev/null || true
  return 1
}

# The count Name ("keys", "clicks") in the demo's state file Path, 0 before it is written.
state_count() {
  local n
  n=$(awk -v k="$2" '$1 == k { print $2; exit }' "$1" 2>/dev/null || true)
  echo "${n:-0}"
}

# Types the keysyms, then waits until the demo has read them all (its state counts each key as it
# is let go), so that what comes next finds them handled however slow the program is.
# Usage: type_keys <state file> <pid> <keysym>... || return 1
type_keys() {
  local state=$1 pid=$2 n
  shift 2
  n=$(state_count "$state" keys)
  xdotool key --delay 120 "$@"
  wait_for_state "$state" "keys $((n + $#))" 300 "$pid" "the demo did not read the keys $*"
}

# Clicks the left button at the screen point X, Y, then waits until the demo has handled the click.
# Usage: click_at <state file> <pid> <x> <y> || return 1
click_at() {
  local n
  n=$(state_count "$1" clicks)
  xdotool mousemove "$3" "$4" click 1
  wait_for_state "$1" "clicks $((n + 1))" 300 "$2" "the demo did not handle the click at $3, $4"
}

# Gives the program Pid up to five seconds to end, then its exit status.
# Usage: wait_for_exit <pid>
wait_for_exit() {
  for _ in $(seq 1 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  wait "$1"
}

# Starts the program with an invoice file (settings and goods under XDG folders the caller has
# set) and waits until its window (named after the file, Pattern) shows, the splash has closed
# and the window has the keyboard. Sets pid (the program's) and wid (its window's).
# Usage: start_program <tessor> <invoice file> <pattern> || return 1
start_program() {
  "$1" "$2" &
  pid=$!
  wid=$(wait_for_window "$3" 600 "$pid" "the invoice window did not show") || return 1
  wait_for_splash "$pid" || return 1
  wait_until 300 "$pid" "the invoice window never took the focus" has_focus "$wid"
}

# Ends the program Pid, if it still runs, and collects it.
# Usage: stop_program <pid>
stop_program() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# A copy of a fixture the program may write to.
working_copy() { cp "$1" "$2" && chmod u+w "$2"; }

# Settings and data folders of the program's own, empty at every start.
fresh_settings() {
  export XDG_CONFIG_HOME=$1 XDG_DATA_HOME=$2
  rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
}

# Saves the invoice with Ctrl+S, waits until the file File has changed (up to 30 seconds), and
# copies it to Copy.
# Usage: save_and_copy <file> <copy>
save_and_copy() {
  local before
  before=$(md5sum < "$1")
  xdotool key ctrl+s
  file_changed() { [ "$(md5sum < "$1")" != "$2" ]; }
  wait_until 300 "" "" file_changed "$1" "$before" || true
  sleep 0.5
  cp "$1" "$2"
}
