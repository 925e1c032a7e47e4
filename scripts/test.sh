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
# What a developer without the presets gets must build too, and the code must keep its format.
JOBS="$JOBS" scripts/plain-builds.sh
scripts/check-format.sh
