#!/usr/bin/env bash
# Builds the game's own tests with Emscripten and runs them under node (build/wasm-tests): number
# text, the save stream and the listing of amounts; then, once scripts/web has built the
# browser's libraries, the rules through the real scene. Arguments go to both test programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/web-env.sh"
out="$root/build/wasm-tests"
game=OFF
[ -f "$DV_WEB_PREFIX/lib/libsqlite3.a" ] && game=ON
emcmake cmake -S "$root/tools/webtest/wasm" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DDV_WASM_GAME_TESTS=$game -DDV_WEB_PREFIX="$DV_WEB_PREFIX" -DDV_BOX2D_SOURCE="$DV_WEB_DEPS/src/box2d-2.4.1" >/dev/null
targets=(deepveins_wasm_tests)
[ $game = ON ] && targets+=(deepveins_wasm_game_tests)
cmake --build "$out" -j "${DV_JOBS:-8}" --target "${targets[@]}"
# Left out, as they cannot hold in the browser: the desktop's locale variables, and a save
# made to fail through a file size limit (the browser's file system has none), in a tap and in a
# language press.
status=0
node "$out/deepveins_wasm_tests.js" --gtest_filter='-CultureEnvironmentTest.*' "$@" || status=1
if [ $game = ON ]; then
  node "$out/deepveins_wasm_game_tests.js" --gtest_filter='-*.AFailedSaveSkipsTheRestOfTheTapAndLogsTheRealReason/*:LanguageTest.APressWhoseSaveFailsRedrawsNothing' "$@" || status=1
else
  echo "wasm: the rule tests through the scene need the browser's libraries (./scripts/web deps)"
fi
exit $status
