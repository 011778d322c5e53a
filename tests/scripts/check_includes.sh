#!/usr/bin/env bash
# scripts/check-includes passes the tree as it is, and fails on a copy of it with one banned
# include planted (each kind on its own).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
check="$src/scripts/check-includes"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fresh() {
  rm -rf "$work/tree" && mkdir -p "$work/tree" && cp -r "$src/game" "$src/content" "$work/tree/"
}
fails=0
expect() {  # expect STATUS TEXT: the check's exit status and a text its errors must hold
  local want=$1 text=$2 got=0
  "$check" "$work/tree" >"$work/out" 2>&1 || got=$?
  if [ "$got" != "$want" ] || ! grep -qF -- "$text" "$work/out"; then
    echo "FAIL: wanted status $want and \"$text\", got status $got:"; cat "$work/out"; fails=1
  fi
}
fresh
expect 0 "includes:"
for planted in "game/mine/TapVeins.cpp:SDL.h" "game/core/GameController.h:sqlite3.h" "content/GameScene.cpp:box2d/box2d.h" \
               "game/format/PlainNumber.cpp:unicode/locid.h" "content/Settings.cpp:sys/mman.h" "game/ui/UIController.cpp:unistd.h" \
               "game/stats/StatisticsStore.cpp:fcntl.h" "game/core/SaveStorage.cpp:sys/stat.h"; do
  fresh
  file=${planted%%:*} header=${planted#*:}
  sed -i "1a #include <$header>" "$work/tree/$file"
  expect 1 "$file:2: includes <$header>"
done
exit "$fails"
