#!/usr/bin/env bash
# Installs what is missing, builds Qt for Windows once into a cache outside the clone (see
# scripts/build-windows-qt.sh), cross-builds KOVA for Windows with MinGW-w64 (build/windows:
# kova.exe, kova-cli.exe and the tests), runs its test suites under Wine and leaves the
# package build/windows/kova-<version>-windows-x86_64.zip with its source archive beside it,
# build/windows/kova-<version>-source.tar.xz.
# The parity tests compare with the Linux programs of build/dev when ./test.sh has built
# them, and are skipped otherwise.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh --windows
KOVA_WINDOWS_QT=$(./scripts/build-windows-qt.sh | tail -n 1)
export KOVA_WINDOWS_QT
cmake --preset windows -DKOVA_WINDOWS_QT="$KOVA_WINDOWS_QT"
cmake --build --preset windows
(cd build/windows && LC_ALL=C.UTF-8 cpack -G ZIP >/dev/null) || { echo "test-windows.sh: the package was not made" >&2; exit 1; }
# The corresponding source the zip's licence notes name, beside it: KOVA's and Qt's.
./scripts/make-source-archive.sh build/windows --qt "$KOVA_WINDOWS_QT" >/dev/null
ctest --preset windows
