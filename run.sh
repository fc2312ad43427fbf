#!/usr/bin/env bash
# ./run.sh [save.lde]                    build and start the editor (the demo save by default)
# ./run.sh --screenshot FILE [--page N] [save.lde]
#                                        draw the main window offscreen into a PNG and exit
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

./scripts/install-deps.sh >&2
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVA_BUILD_TESTS=OFF >/dev/null
cmake --build build/release >&2

screenshot=()
if [ "${1:-}" = "--screenshot" ]; then
  [ -n "${2:-}" ] || { echo "usage: ./run.sh --screenshot FILE [--page N] [save.lde]" >&2; exit 2; }
  screenshot=(--screenshot "$(realpath -m "$2")")
  shift 2
  if [ "${1:-}" = "--page" ]; then
    [ -n "${2:-}" ] || { echo "usage: ./run.sh --screenshot FILE [--page N] [save.lde]" >&2; exit 2; }
    screenshot+=(--page "$2")
    shift 2
  fi
fi

save="${1:-}"
if [ -z "$save" ]; then
  build/release/tools/make-demo "$root/build/demo" >/dev/null
  save="$root/build/demo/demo.lde"
fi

if [ ${#screenshot[@]} -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<MSG
There is no display to open the editor's window on.
  - Run it inside a virtual X server:  xvfb-run -a ./run.sh ${1:-}
  - Or draw the window into a picture: ./run.sh --screenshot shot.png ${1:-}
  - The command-line tool works anywhere: build/release/src/cli/kova-cli list "$save"
MSG
  exit 1
fi
exec build/release/src/app/kova "${screenshot[@]}" "$save"
