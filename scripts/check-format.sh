#!/usr/bin/env bash
# Checks that the C++ sources are laid out as .clang-format says; with --fix, formats them
# in place. CLANG_FORMAT names the binary when it is not clang-format-14 or clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=false
case "${1:-}" in
  "") ;;
  --fix) fix=true ;;
  *) echo "usage: scripts/check-format.sh [--fix]" >&2; exit 2 ;;
esac

clang_format="${CLANG_FORMAT:-}"
if [ -z "$clang_format" ]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null 2>&1; then clang_format="$candidate"; break; fi
  done
fi
if [ -z "$clang_format" ] || ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "check-format: clang-format not found (Debian: apt-get install clang-format)" >&2
  exit 2
fi
# Other major versions lay some code out differently, so only 14 can judge the layout.
version="$("$clang_format" --version | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p')"
if [ "$version" != 14 ]; then
  echo "check-format: $clang_format is version ${version:-unknown}, the layout is clang-format 14's;" \
       "set CLANG_FORMAT to a clang-format 14" >&2
  exit 2
fi

# Tracked files only: build folders and generated sources are never looked at.
files=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] && files+=("$file")
done < <(git ls-files -z -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' \
                            'tools/*.h' 'tools/*.cpp' 'benchmarks/*.h' 'benchmarks/*.cpp')
[ ${#files[@]} -eq 0 ] && exit 0

if $fix; then
  printf '%s\0' "${files[@]}" | xargs -0 "$clang_format" --style=file -i
  exit 0
fi
# One complaint per file keeps the list short; the fix shows the rest.
if ! printf '%s\0' "${files[@]}" | xargs -0 "$clang_format" --style=file --dry-run --Werror --ferror-limit=1; then
  echo "check-format: files above are not formatted; run scripts/check-format.sh --fix" >&2
  exit 1
fi
