#!/usr/bin/env bash
# Installs what is missing, checks the code's format, builds the developer preset (ASan +
# UBSan) and runs every test; then makes the Debian package and checks it.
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
# The Debian package of the release build: its installed files and lintian's verdict on it.
./scripts/make-deb.sh >/dev/null
python3 tests/tools/desktop_files_test.py --build build/release --make-demo build/dev/tools/make-demo \
  --deb "$(ls build/release/kova_*_amd64.deb)"
