#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer in build/asan and runs it.
# Any sanitizer report fails the run. The window tests run with leak detection off: Mesa's drivers keep
# allocations to the end of the process that are no fault of the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

jobs="${WAVES_JOBS:-$(nproc)}"
if command -v clang++ >/dev/null 2>&1; then
  compiler=clang++
else
  compiler=g++
fi

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -O1"
# Debug keeps the assertions, among them the grids' index checks.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DWAVES_BUILD_BENCHMARKS=OFF
cmake --build build/asan -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 900 -E '^(gui|window)_'
ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 900 -R '^(gui|window)_'
