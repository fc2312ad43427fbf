#!/usr/bin/env bash
# Makes the corresponding source of what the build ships: OUT/kova-<version>-source.tar.xz with
# KOVA's source as the build saw it (the checkout's files, changed ones as they stand, build/
# and what git ignores left out) and, with --qt QT, the Debian source package of qt6-base that
# the Qt for Windows in QT was built from, with the script and toolchain file that built it.
# Whoever passes the zip or the .deb on can pass this archive with it (GPL for KOVA, LGPL for
# Qt). The archive's bytes depend only on the files: names sorted, owners and dates fixed.
#
#   scripts/make-source-archive.sh OUT [--qt QT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make-source-archive.sh OUT [--qt QT]}
qt=
if [ "${2:-}" = "--qt" ]; then
  qt=${3:?--qt takes the Qt folder scripts/build-windows-qt.sh printed}
  if [ ! -d "$qt/source" ] || ! ls "$qt"/source/*.dsc >/dev/null 2>&1; then
    echo "make-source-archive: $qt keeps no source package (source/*.dsc); build it again with scripts/build-windows-qt.sh" >&2
    exit 1
  fi
fi
version=$(sed -n 's/^project(KOVA VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=kova-$version-source
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/kova-$version"

if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
     [ -f "$f" ] && printf '%s\0' "$f"
   done | tar --null -T - -cf -) | tar -xf - -C "$stage/$name/kova-$version"
else
  tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$stage/$name/kova-$version"
fi

{
  echo "KOVA $version: the corresponding source"
  echo
  echo "kova-$version/  KOVA's source (GPL-3.0-or-later, see kova-$version/LICENSE); README.md says how to"
  echo "                build it: ./test.sh on Debian 12, ./test-windows.sh for the Windows zip."
  if [ -n "$qt" ]; then
    echo "qt6-base/       the Debian source package of the Qt libraries in the Windows zip (LGPL-3.0 and"
    echo "                the terms its debian/copyright lists): unpack it with"
    echo "                dpkg-source -x qt6-base_*.dsc; build-windows-qt.sh is how it was built"
    echo "                (README.txt there names the one line changed before the build)."
  fi
} >"$stage/$name/README.txt"
if [ -n "$qt" ]; then
  mkdir -p "$stage/$name/qt6-base"
  cp "$qt"/source/* "$stage/$name/qt6-base/"
  cp "$qt/kova-build.txt" "$stage/$name/qt6-base/"
fi

archive=$out/$name.tar.xz
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner --mtime='2026-01-01 00:00Z' \
    --mode='u+rwX,go+rX,go-w' -cf - "$name" | xz -T0 -6 >"$archive.partial"
mv "$archive.partial" "$archive"
echo "$archive"
