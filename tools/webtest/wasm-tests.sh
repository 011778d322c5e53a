#!/usr/bin/env bash
# Builds the game's own tests of number text, the save stream and the rules with Emscripten
# and runs them under node (build/wasm-tests). Arguments go to the test program.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/web-env.sh"
out="$root/build/wasm-tests"
if [ ! -f "$out/build.ninja" ]; then
  emcmake cmake -S "$root/tools/webtest/wasm" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$out" -j "${DV_JOBS:-8}"
# The culture's environment variables are the desktop's way to choose it; the browser has none.
node "$out/deepveins_wasm_tests.js" --gtest_filter='-CultureEnvironmentTest.*' "$@"
