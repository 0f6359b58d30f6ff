#!/usr/bin/env bash
# The backend boundary and the layers (scripts/check_boundary.py says what is checked).
#
#   check-boundary.sh [--root DIR] [--build DIR]
set -euo pipefail
# Debian's interpreter when there is one: a version manager's shim in front of it costs more to
# start than the checks take.
python=$(command -v /usr/bin/python3 || command -v python3)
exec "$python" "$(dirname "$0")/check_boundary.py" "$@"
