#!/usr/bin/env bash
# Installs what is missing, builds everything, checks that the libraries
# also pass clang's warnings and runs every test; then
# builds the non-GUI libraries again under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs their tests once more; last, prints
# the benchmarks' figures of the first run against their targets.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths inside the checkout are hashed relative to it, so a clone in another
# folder reuses what ccache holds.
export CCACHE_BASEDIR="$PWD"
bash scripts/setup.sh

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1
export QT_QPA_PLATFORM=offscreen

# Tests that read an outside capture skip, printing "capture not found:
# <path>", when the captures' folder (../shared/testdata beside the checkout,
# or QOR_TESTDATA_DIR) is missing, so a clone of the project alone passes.
# When the folder is there (always in CI), every one of them must run: a skip
# then means a test looks in the wrong place, and the run fails.
require_captures_used() {
  local build=$1 dir
  dir=${QOR_TESTDATA_DIR:-$(sed -n 's/^QOR_TESTDATA_DIR:PATH=//p' "$build/CMakeCache.txt")}
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  if grep -h "capture not found:" "$build/Testing/Temporary/LastTest.log" >&2; then
    echo "test.sh: capture tests of $build skipped although $dir exists" >&2
    return 1
  fi
}

# The benchmarks' figures against their targets (benchfigure.h), gathered
# from the log of the run in <build>, since ctest shows nothing of a test
# that passes. Each line names its test; a figure off its target keeps its
# mark, and is counted, yet fails nothing: only a failed test fails the run.
print_figures() {
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  echo
  echo "Benchmark figures ($1):"
  awk '/^[0-9]+\/[0-9]+ Test: / { test = $3 }
       match($0, /figure: .*/) {
         figure = substr($0, RSTART + length("figure: "))
         print "  " test ": " figure
         figures++
         if (figure ~ /(OVER|BELOW) TARGET$/)
           missed++
       }
       END { printf "%d figures, %d off target\n", figures, missed }' "$log"
}

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build build -j "$jobs"
# The libraries are built with GCC; clang parses them once more (no code is
# generated), so that what only GCC accepts is caught.
python3 scripts/clang-syntax.py build "$jobs"
ctest --test-dir build -j "$jobs" --timeout 600
require_captures_used build

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON -DQOR_BUILD_GUI=OFF -DQOR_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan -j "$jobs" --timeout 900 -LE no_sanitize
require_captures_used build-asan

print_figures build || true
