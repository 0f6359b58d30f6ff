# Shared by the scripts that drive a program on a virtual X display (sourced, not run).

# Waits up to Tenths tenths of a second for a visible window whose name matches Pattern and
# prints its id; on time-out says Missing, ends the program Pid and fails.
# Usage: wid=$(wait_for_window <pattern> <tenths> <pid> <missing text>) || return 1
wait_for_window() {
  local w=""
  for _ in $(seq 1 "$2"); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  echo "$4" >&2
  kill "$3" 2>/dev/null || true
  return 1
}

# Waits up to Tenths tenths of a second for Path to exist; on time-out says Missing, ends the
# program Pid and fails.
# Usage: wait_for_path <path> <tenths> <pid> <missing text> || return 1
wait_for_path() {
  for _ in $(seq 1 "$2"); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  echo "$4" >&2
  kill "$3" 2>/dev/null || true
  return 1
}

# The program's start-up splash lies over its window for two seconds: clicks wait until it has
# closed. It is the program's one window without a caption of its own, so it goes by the
# program's name.
# Usage: wait_for_splash <pid> || return 1
wait_for_splash() {
  splash_up() {
    local w
    for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = tessor ] && return 0
    done
    return 1
  }
  for _ in $(seq 1 150); do
    splash_up || return 0
    sleep 0.1
  done
  echo "the start-up splash did not close" >&2
  kill "$1" 2>/dev/null || true
  return 1
}
