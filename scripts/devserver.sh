#!/usr/bin/env bash
# Builds and starts the developer's server on 127.0.0.1: it serves a remote configuration
# document at /config and appends the analytics events it collects at /collect to a file.
#
#   scripts/devserver.sh [--port N] [--config FILE] [--events FILE]
# Defaults: port 8787, tools/devserver/sample-config.json, build/devserver/events.ndjson.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
if [ ! -f build/release/build.ninja ]; then
  cmake --preset release >/dev/null
fi
cmake --build --preset release -j4 --target devserver >/dev/null

mkdir -p build/devserver
args=(--port 8787 --config tools/devserver/sample-config.json --events build/devserver/events.ndjson)
exec build/release/tools/devserver/devserver "${args[@]}" "$@"
