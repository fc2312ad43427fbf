#!/usr/bin/env bash
# ./run.sh [save.lde]                    build and start the editor (the demo save by default)
# ./run.sh --screenshot FILE [--page N] [save.lde]
#                                        draw the main window offscreen into a PNG and exit
# Paths are taken relative to the folder the command is given in.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

(
  cd "$root"
  ./scripts/install-deps.sh >&2
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVA_BUILD_TESTS=OFF >/dev/null
  cmake --build build/release >&2
)

usage() { echo "usage: ./run.sh [save.lde] | ./run.sh --screenshot FILE [--page N] [save.lde]" >&2; exit 2; }
screenshot=()
if [ "${1:-}" = "--screenshot" ]; then
  [ -n "${2:-}" ] || usage
  screenshot=(--screenshot "$2")
  shift 2
  if [ "${1:-}" = "--page" ]; then
    [ -n "${2:-}" ] || usage
    screenshot+=(--page "$2")
    shift 2
  fi
fi

save="${1:-}"
if [ -z "$save" ]; then
  "$root/build/release/tools/make-demo" "$root/build/demo" >/dev/null
  save="$root/build/demo/demo.lde"
fi

if [ ${#screenshot[@]} -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<MSG
There is no display to open the editor's window on.
  - Run it inside a virtual X server:  xvfb-run -a $0 ${1:-}
  - Or draw the window into a picture: $0 --screenshot shot.png ${1:-}
  - The command-line tool works anywhere: $root/build/release/src/cli/kova-cli list "$save"
MSG
  exit 1
fi
exec "$root/build/release/src/app/kova" "${screenshot[@]}" "$save"
