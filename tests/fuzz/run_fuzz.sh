#!/usr/bin/env bash
# Builds the two fuzz targets with clang and libFuzzer and runs each for a bounded time on its
# seed corpus:  run_fuzz.sh CLANG++ SOURCE_DIR WORK_DIR SECONDS
# Each run ends with libFuzzer's "Done N runs in T second(s)" line; a crash fails the test.
set -euo pipefail
CXX="$1"
SRC="$2"
WORK="$3"
SECONDS_EACH="$4"
mkdir -p "$WORK"
FLAGS=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$SRC/src")
"$CXX" "${FLAGS[@]}" "$SRC/src/platform/core/Base64.cpp" "$SRC/tests/fuzz/Base64Fuzz.cpp" -o "$WORK/base64_fuzz"
# shellcheck disable=SC2046
"$CXX" "${FLAGS[@]}" $(pkg-config --cflags libavformat libavcodec libswscale libavutil) \
  "$SRC/src/platform/video/VideoDecoder.cpp" "$SRC/src/platform/video/VideoCodecLoader.cpp" \
  "$SRC/src/platform/video/FfmpegDecoder.cpp" "$SRC/src/platform/video/LinkedVideoCodec.cpp" \
  "$SRC/tests/fuzz/VideoOpenFuzz.cpp" \
  $(pkg-config --libs libavformat libavcodec libswscale libavutil) -o "$WORK/video_open_fuzz"
for target in base64 video; do
  corpus="$WORK/corpus_$target"
  mkdir -p "$corpus"
  cp -n "$SRC/tests/fuzz/corpus/$target/"* "$corpus/"
  binary="$WORK/base64_fuzz"
  [ "$target" = video ] && binary="$WORK/video_open_fuzz"
  echo "fuzz: $target for ${SECONDS_EACH}s"
  log="$WORK/$target.log"
  status=0
  "$binary" -max_total_time="$SECONDS_EACH" -max_len=65536 -seed=1 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$WORK/$target-" "$corpus" >"$log" 2>&1 || status=$?
  grep -E '^(Done|INFO: seed corpus)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -40 "$log"
    echo "fuzz: $target failed (exit $status); the input is kept under $WORK"
    exit 1
  fi
done
