#!/bin/bash
# Kills multi-file exports (HTML with pictures, JPEG pages) at random points and prints, for each
# kind, how many runs left a torn file, a new first file over old files, an old first file over
# new files, and how many temporaries were left after a kill and after the next export.
# Usage: tests/report/export/measure/export-kills.sh [build folder] [kills] [pages]
set -euo pipefail
build=${1:-build-asan}
kills=${2:-60}
pages=${3:-30}
cmake --build "$build" --target test_report_export >/dev/null
TESSOR_KILLS=$kills TESSOR_PAGES=$pages QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  "$build"/test_report_export --gtest_filter='ExportKillsMeasure.*' --gtest_also_run_disabled_tests |
  grep -E '^(html|jpeg):'
