#!/usr/bin/env bash
# Installs what is missing, cross-builds KOVA for Windows with MinGW-w64 (everything but the Qt
# editor: build/windows/src/cli/kova-cli.exe among it) and runs its test suites under Wine.
# The parity test compares kova-cli.exe with the Linux kova-cli of build/dev when ./test.sh
# has built it, and is skipped otherwise.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh --windows
cmake --preset windows
cmake --build --preset windows
ctest --preset windows
