#!/usr/bin/env bash
# Installs dependencies, configures, builds and runs every test. Usage: scripts/test.sh [ctest args...]
set -euo pipefail
cd "$(dirname "$0")/.."

PRESET="${PRESET:-ci}"
scripts/deps.sh
cmake --preset "$PRESET" >/dev/null
JOBS="${JOBS:-$(nproc)}"
cmake --build --preset "$PRESET" -j "$JOBS"
ctest --preset "$PRESET" -j "$JOBS" "$@"
