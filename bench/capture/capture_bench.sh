#!/usr/bin/env bash
# Peak resident memory and picture of an offscreen capture run, repeated:
#   bench/capture/capture_bench.sh [GAME] [RUNS] [FRAMES]
# (defaults: build/release/app/game, 3 runs, 1200 frames). Each run starts from a copy of the same
# data folder (one earlier launch, so the promotion window shows) and prints its peak RSS
# (/usr/bin/time %M); its PNG is compared byte for byte with the first run's. Runs alternate with
# runs that keep the GL driver's compiler code resident (GAME_KEEP_DRIVER_CODE=1), the figure
# before the renderer gave it back. Ends with the medians, spreads and the machine's load.
set -euo pipefail
cd "$(dirname "$0")/../.."
game="${1:-build/release/app/game}"
runs="${2:-3}"
frames="${3:-1200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$game" --headless --frames 300 --data "$work/seed" >/dev/null 2>&1
echo "load before: $(uptime)"
megabytes() { echo "scale=1; $1 / 1024" | bc; }
summary() {
  local sorted
  mapfile -t sorted < <(printf '%s\n' "$@" | sort -n)
  echo "median $(megabytes "${sorted[$(($# / 2))]}") MB ($(megabytes "${sorted[0]}")-$(megabytes "${sorted[-1]}"))"
}
given=()
kept=()
same=0
for ((run = 1; run <= runs; ++run)); do
  for mode in given kept; do
    rm -rf "$work/data" && cp -r "$work/seed" "$work/data"
    keep=0
    [ "$mode" = kept ] && keep=1
    GAME_KEEP_DRIVER_CODE=$keep /usr/bin/time -f %M -o "$work/peak" "$game" --headless --frames "$frames" \
      --data "$work/data" --screenshot "$work/$mode$run.png" >/dev/null 2>&1
    peak=$(tail -n 1 "$work/peak")
    if [ "$mode" = given ]; then given+=("$peak"); else kept+=("$peak"); fi
    verdict="first"
    if [ "$mode$run" != given1 ]; then
      if cmp -s "$work/given1.png" "$work/$mode$run.png"; then
        verdict="same picture as the first"
        same=$((same + 1))
      else
        verdict="DIFFERENT picture from the first"
      fi
    fi
    echo "run $run, driver code $mode: peak RSS $(megabytes "$peak") MB, $verdict"
  done
done
echo "capture of $frames frames, peak RSS: driver code given back $(summary "${given[@]}"); kept $(summary "${kept[@]}")"
echo "$same of $((2 * runs - 1)) later runs gave the first run's picture byte for byte"
echo "load after: $(uptime)"
