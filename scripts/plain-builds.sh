#!/usr/bin/env bash
# The builds a developer gets without our presets: no warnings as errors, the compiler's own flags.
# GCC at Release (-O3, where its optimiser warns most) and Clang at its defaults (-O0). Only the
# libraries and the program: the preset build already compiles the tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-$(nproc)}"

build() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS" >/dev/null
  echo "plain build: $dir ok"
}
build build/plain-gcc -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
build build/plain-clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
