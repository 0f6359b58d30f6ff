#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs
# them all. Installs the test dependencies first when they are missing. Arguments go to ctest.
# When a test fails, the failed cases are listed by name after ctest's own report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --deps-only --tests
jobs=$(nproc)
# Line tables are all the sanitizers' reports need; full debug info doubles the compile time.
# -Og compiles the sanitized libraries in two thirds of -O1's time and runs the suite as fast.
# The files are compiled in the same batches as the user's build (scripts/setup.sh), neither with
# a precompiled header, so a file that compiles only thanks to another of its batch fails here as
# it would there.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSOR_SANITIZE=ON -DTESSOR_BUILD_TESTS=ON \
      -DTESSOR_UNITY=ON -DCMAKE_CXX_FLAGS="-Og" -DCMAKE_CXX_FLAGS_DEBUG="-g1"
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cd build-asan
rc=0
# Twice as many tests as cores: the walks on a virtual display spend most of their time waiting
# for the program's windows, and another test uses the core meanwhile.
ctest --output-on-failure -j "$((jobs * 2))" "$@" || rc=$?
[ "$rc" = 0 ] || "$(command -v /usr/bin/python3 || command -v python3)" ../scripts/failed-tests.py .
exit "$rc"
