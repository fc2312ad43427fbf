#!/usr/bin/env bash
# Builds the release preset and makes the Debian package of it with cpack:
# build/release/kova_<version>_amd64.deb (install: sudo apt install ./build/release/kova_*.deb),
# and beside it the source archive its copyright names (scripts/make-source-archive.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
# A new build folder compiles through ccache, as in test.sh.
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER+set}" ] && command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
cmake --preset release >/dev/null
cmake --build --preset release
(cd build/release && LC_ALL=C.UTF-8 cpack -G DEB >/dev/null)
./scripts/make-source-archive.sh build/release >/dev/null
ls build/release/kova_*_amd64.deb
