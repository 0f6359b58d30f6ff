#!/bin/bash
# Kills prints to a file over an existing file at random points and prints how many left it torn.
# Usage: tests/platform/print/measure-print-kills.sh [build folder] [kills]
set -euo pipefail
build=${1:-build-asan}
kills=${2:-40}
cmake --build "$build" --target test_platform_print >/dev/null
TESSOR_KILLS=$kills QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  "$build"/test_platform_print --gtest_filter='PrintKillsMeasure.*' --gtest_also_run_disabled_tests |
  grep -E '^print to file:'
