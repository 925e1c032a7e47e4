#!/usr/bin/env bash
# End-to-end runs of the program on one data folder: launches are counted across runs, and a
# broken configuration stops the start with the file and key named, leaving the folder alone.
set -u
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for run in 1 2; do
  "$game" --headless --frames 30 --skip-loader --data "$work/data" >"$work/out$run" 2>&1 \
    || fail "run $run exited non-zero: $(cat "$work/out$run")"
done
grep -q '"GameLaunchCount": 2' "$work/data/prefs.json" || fail "prefs.json lacks \"GameLaunchCount\": 2: $(cat "$work/data/prefs.json")"

mkdir -p "$work/config"
echo '{"GamePlay": {"CharacterSpeed": "fast"}}' >"$work/config/GameConfig.json"
if "$game" --headless --frames 30 --data "$work/fresh" --config "$work/config" >"$work/bad" 2>&1; then
  fail "a broken configuration was accepted"
fi
grep -q 'GameConfig.json: GamePlay.CharacterSpeed' "$work/bad" || fail "the message does not name file and key: $(cat "$work/bad")"
[ ! -e "$work/fresh" ] || fail "the data folder was touched"
# The bot never plays in the player's own save: without --data it gets a throwaway folder, says
# so, and removes it at exit.
mkdir -p "$work/home" "$work/tmp"
HOME="$work/home" XDG_DATA_HOME="$work/home/share" TMPDIR="$work/tmp" \
  "$game" --headless --autoplay --frames 30 --skip-loader >"$work/bot" 2>&1 || fail "autoplay run failed: $(cat "$work/bot")"
grep -q 'without --data plays in the throwaway folder' "$work/bot" || fail "the throwaway folder was not announced: $(cat "$work/bot")"
[ -z "$(find "$work/home" -name prefs.json)" ] || fail "the bot wrote into the player's data folder"
[ -z "$(ls -A "$work/tmp")" ] || fail "the throwaway folder was left behind: $(ls -A "$work/tmp")"

# A save that keeps failing reaches the user even with the game's log off: one line on standard
# error and a distinct exit code (a folder where the save's temporary file must go blocks it).
mkdir -p "$work/stuck/prefs.json.tmp"
"$game" --headless --frames 30 --skip-loader --data "$work/stuck" >"$work/stuckout" 2>&1
code=$?
[ "$code" -eq 4 ] || fail "a run whose saves all failed exited with $code: $(cat "$work/stuckout")"
[ "$(grep -c 'cannot save progress' "$work/stuckout")" -eq 1 ] || fail "the save failure was not said once: $(cat "$work/stuckout")"

echo "program runs: ok"
