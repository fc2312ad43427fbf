#!/usr/bin/env bash
# Installs what is missing, checks the code's format, builds the developer preset (ASan +
# UBSan) and runs every test; then makes the Debian package and checks it.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/check-format.sh
# A build folder made here compiles through ccache (its cache is ~/.cache/ccache), so that the
# next run on this machine, a fresh clone's included, compiles only what changed.
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER+set}" ] && command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
cmake --preset dev
cmake --build --preset dev
# Qt and fontconfig keep caches for the process' life; leak reports there are not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Four at once on two cores: each X scene spends most of its time waiting on its window.
ctest --preset dev -j4
# The Debian package of the release build: its installed files and lintian's verdict on it.
./scripts/make-deb.sh >/dev/null
python3 tests/tools/desktop_files_test.py --build build/release --make-demo build/dev/tools/make-demo \
  --deb "$(ls build/release/kova_*_amd64.deb)"
