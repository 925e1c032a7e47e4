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
grep -q "Game : Start() Twerk Smash [0-9.]*; data folder $work/data; configuration GameConfig.json built-in, GameSettings.json built-in" "$work/out1" \
  || fail "no start-up line with version, data folder and configuration: $(cat "$work/out1")"

# A tuning file holds only the keys it changes; the rest keeps the shipped values, so the level
# still has its objects.
mkdir -p "$work/tuning"
echo '{"GamePlay": {"CharacterSpeed": 3.0}}' >"$work/tuning/GameConfig.json"
"$game" --headless --frames 30 --skip-loader --data "$work/tuned" --config "$work/tuning" >"$work/tuned.out" 2>&1 \
  || fail "a one-key tuning file was refused: $(cat "$work/tuned.out")"
grep -q "configuration GameConfig.json built-in with $work/tuning/GameConfig.json over it" "$work/tuned.out" \
  || fail "the start-up line does not name the tuning file: $(cat "$work/tuned.out")"
! grep -q "has no object" "$work/tuned.out" || fail "the tuned level has no objects: $(cat "$work/tuned.out")"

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
# A configuration the game refuses stops the bot before it makes a folder of its own.
mkdir -p "$work/tmp-refused"
if HOME="$work/home" XDG_DATA_HOME="$work/home/share" TMPDIR="$work/tmp-refused" \
  "$game" --headless --autoplay --frames 30 --skip-loader --config "$work/config" >"$work/bot-refused" 2>&1; then
  fail "the bot played on a broken configuration"
fi
grep -q 'GameConfig.json: GamePlay.CharacterSpeed' "$work/bot-refused" || fail "the bot's refusal does not name file and key: $(cat "$work/bot-refused")"
! grep -q 'throwaway folder' "$work/bot-refused" || fail "a throwaway folder was made for a refused configuration: $(cat "$work/bot-refused")"
[ -z "$(ls -A "$work/tmp-refused")" ] || fail "the refused run left $(ls -A "$work/tmp-refused")"

# A screen name the game does not have stops the run with the names it has, instead of showing
# the start screen as if it were the one asked for.
"$game" --headless --frames 60 --skip-loader --open Screen_Nowhere --data "$work/open" >"$work/open.out" 2>&1
code=$?
[ "$code" -eq 2 ] || fail "--open with an unknown screen exited with $code: $(cat "$work/open.out")"
grep -q "no screen named 'Screen_Nowhere'; it has .*Screen_Settings" "$work/open.out" \
  || fail "the refusal does not name the screen and the screens there are: $(cat "$work/open.out")"
"$game" --headless --frames 60 --skip-loader --open Screen_Settings --data "$work/open" >"$work/open-ok.out" 2>&1 \
  || fail "--open Screen_Settings failed: $(cat "$work/open-ok.out")"

# A display variable with no server behind it: one line says why, and the game runs headless.
DISPLAY=:4242 WAYLAND_DISPLAY= "$game" --frames 5 --data "$work/nodisplay" >"$work/nodisplay.out" 2>&1 \
  || fail "a dead DISPLAY stopped the game: $(cat "$work/nodisplay.out")"
grep -q "cannot open a window: no display server answers on DISPLAY=:4242.*; running headless" "$work/nodisplay.out" \
  || fail "no line says why the game runs headless: $(cat "$work/nodisplay.out")"

# Ctrl-C and SIGTERM end a run that has no frame limit the way closing the window does: the game
# says so, saves and exits 0.
for signal in INT TERM; do
  out="$work/signal-$signal"
  "$game" --headless --skip-loader --data "$work/signal-data-$signal" >"$out" 2>&1 &
  pid=$!
  for _ in $(seq 600); do grep -q "Game : Start()" "$out" && break; sleep 0.1; done
  grep -q "Game : Start()" "$out" || { kill -KILL $pid; fail "SIG$signal run did not start: $(cat "$out")"; }
  kill -$signal $pid
  wait $pid || fail "SIG$signal: exit code $? instead of 0: $(cat "$out")"
  grep -q "SIG$signal received; saving and quitting" "$out" || fail "SIG$signal was not announced: $(cat "$out")"
  grep -q '"GameLaunchCount": 1' "$work/signal-data-$signal/prefs.json" || fail "SIG$signal: nothing saved"
done

# A save that keeps failing reaches the user even with the game's log off: one line on standard
# error and a distinct exit code (a folder where the save's temporary file must go blocks it).
mkdir -p "$work/stuck/prefs.json.tmp"
"$game" --headless --frames 30 --skip-loader --data "$work/stuck" >"$work/stuckout" 2>&1
code=$?
[ "$code" -eq 4 ] || fail "a run whose saves all failed exited with $code: $(cat "$work/stuckout")"
[ "$(grep -c 'cannot save progress' "$work/stuckout")" -eq 1 ] || fail "the save failure was not said once: $(cat "$work/stuckout")"

echo "program runs: ok"
