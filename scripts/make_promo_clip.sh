#!/usr/bin/env bash
# Records a new promotion clip from the game's own play (offscreen, the autoplay bot) and stores it
# as base64 text in assets/promo/PromoClip.mp4.b64, which the next build embeds.
#   scripts/make_promo_clip.sh [record_promo_clip options, e.g. --seconds 4 --fps 20 --seed 3]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target record_promo_clip
build/release/src/scene/promo/record_promo_clip assets/promo/PromoClip.mp4.b64 --seconds 4 --skip 1.5 "$@"
