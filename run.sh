#!/usr/bin/env bash
# ./run.sh [save.lde]: builds and runs KOVA; without a file it makes and opens the demo save.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

./scripts/install-deps.sh >&2
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVA_BUILD_TESTS=OFF >/dev/null
cmake --build build/release >&2

save="${1:-}"
if [ -z "$save" ]; then
  build/release/tools/make-demo build/demo >/dev/null
  save="$root/build/demo/demo.lde"
fi
echo "Characters in $save:"
build/release/src/cli/kova-cli list "$save"
