#!/usr/bin/env bash
# The install tree: `cmake --install` into a temporary prefix gives the game, its desktop entry and
# its icon, and the installed game runs headless from an unrelated folder with nothing of the
# source or build tree.
set -u
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || fail "install failed: $(cat "$work/install.log")"
for file in bin/game share/applications/twerk-smash.desktop share/icons/hicolor/256x256/apps/twerk-smash.png \
            share/doc/TwerkSmash/README.md share/doc/TwerkSmash/LICENSE-DejaVu.txt; do
  [ -e "$work/prefix/$file" ] || fail "the install tree lacks $file: $(cd "$work/prefix" && find . -type f)"
done
grep -q '^Exec=game$' "$work/prefix/share/applications/twerk-smash.desktop" || fail "the desktop entry does not start the game"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/prefix/share/applications/twerk-smash.desktop" || fail "the desktop entry is not valid"
fi
head -c 8 "$work/prefix/share/icons/hicolor/256x256/apps/twerk-smash.png" | od -An -c | grep -q 'P   N   G' \
  || fail "the icon is not a PNG"

mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && HOME="$work/home" "$work/prefix/bin/game" --headless --frames 30 --skip-loader \
  --data "$work/data" >"$work/run.log" 2>&1) || fail "the installed game failed: $(cat "$work/run.log")"
grep -q "configuration GameConfig.json built-in" "$work/run.log" || fail "the installed game did not start: $(cat "$work/run.log")"
grep -q '"GameLaunchCount": 1' "$work/data/prefs.json" || fail "the installed game saved nothing"
echo "install runs: ok"
