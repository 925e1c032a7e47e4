#!/usr/bin/env bash
# Installs dependencies, builds the release game and plays it. Without a display it runs the
# headless autoplay instead. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target game
GAME=build/release/app/game

if [ $# -gt 0 ]; then
  exec "$GAME" "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found; running the headless autoplay"
  exec "$GAME" --headless --autoplay --levels 5
fi
exec "$GAME"
