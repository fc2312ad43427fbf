#!/usr/bin/env bash
# Installs what is missing, checks the code's format, builds the developer preset (ASan +
# UBSan) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/check-format.sh
cmake --preset dev
cmake --build --preset dev
# Qt and fontconfig keep caches for the process' life; leak reports there are not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Three at once on two cores: the X session test spends most of its time waiting on the window.
ctest --preset dev -j3
