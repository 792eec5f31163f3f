#!/usr/bin/env bash
# Builds the browser version into build/web/site (index.html, twofold.js/.wasm/.data): installs what
# is missing, builds the libraries once (tools/web/build-deps.sh), then the game with emscripten.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
tools/web/setup.sh
build=$root/build/web
tools/web/build-deps.sh "$build"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${TWOFOLD_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}
if [ ! -f "$build/game/build.ninja" ]; then
  emcmake cmake -S . -B "$build/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTWOFOLD_TESTS=OFF -DTWOFOLD_BENCH=OFF \
    -DTWOFOLD_TOOLS=OFF -DTWOFOLD_ADS=off -DCMAKE_PREFIX_PATH="$build/deps/prefix" -DCMAKE_FIND_ROOT_PATH="$build/deps/prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$build/deps/node-emulator" -DTWOFOLD_WEB_SITE="$build/site" >/dev/null
fi
cmake --build "$build/game" --target twofold -j"$jobs"
echo "Browser build in $build/site"
