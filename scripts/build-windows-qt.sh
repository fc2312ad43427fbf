#!/usr/bin/env bash
# Builds the Qt that the Windows editor runs on, once: Debian's own qt6-base source (the
# version of the machine's Qt tools, which the cross-build uses as its host tools), compiled
# with the project's MinGW-w64 into a cache folder outside the clone. Prints that folder on
# its last line. A folder is used only once its marker stands; a build cut off halfway is
# started again from the source.
#
#   scripts/build-windows-qt.sh          the cache folder, built when missing
#   KOVA_CACHE_DIR=DIR                   the cache's place (default $XDG_CACHE_HOME/kova)
#   KOVA_QT_JOBS=N                       compile jobs (default: the number of cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
say() { echo "build-windows-qt: $*" >&2; }

deb_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)  # e.g. 6.4.2+dfsg-10
gcc_version=$(x86_64-w64-mingw32-g++-posix -dumpversion)

# Shared libraries: the Qt DLLs stand beside kova.exe, where a player can replace them, as
# the LGPL asks. Built for size: a small editor gains nothing from -O3, and the build is
# shorter. What KOVA does not use is left out (modules, image formats, widgets), which also
# shortens the build; tabletevent has no wintab.h in MinGW, and direct2d stays on because
# without it 6.4's windows plugin does not link.
unused_features=(
  network sql dbus xml concurrent printsupport vulkan tabletevent
  textodfwriter textmarkdownreader textmarkdownwriter movie gif ico jpeg pdf sessionmanager systemtrayicon
  graphicsview graphicseffect mdiarea dockwidget calendarwidget datetimeedit fontcombobox fontdialog
  colordialog wizard lcdnumber dial keysequenceedit commandlinkbutton splashscreen toolbox
  syntaxhighlighter undoview columnview datawidgetmapper
)
unused_options=("${unused_features[@]/#/-DFEATURE_}")
options=(
  -DCMAKE_BUILD_TYPE=MinSizeRel
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DINPUT_opengl=no
  "${unused_options[@]/%/=OFF}"
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
)
# The Direct2D platform plugin, a second build of the windows plugin that KOVA does not load,
# is not built (about a tenth of the build).
skipped_plugin=direct2d
# The cache keeps the source package it was built from (see below); a cache made before that
# has another name and is built again.
options_hash=$(printf '%s\n' "${options[@]}" "skip:$skipped_plugin" "source-kept" | sha256sum | cut -c1-10)
cache=${KOVA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kova}
name=qt-$deb_version-mingw-w64-x86_64-posix-gcc$gcc_version-shared-$options_hash
dest=$cache/$name
marker=$dest/.kova-complete

if [ -f "$marker" ]; then
  echo "$dest"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/$name.lock"
if ! flock -n 9; then
  say "another build of $name is running; waiting for it"
  flock 9
fi
if [ -f "$marker" ]; then
  echo "$dest"
  exit 0
fi

work=$cache/$name.work
partial=$dest.partial
rm -rf "$work" "$partial" "$dest"
mkdir -p "$work"
started=$SECONDS

# The source through apt, from deb-src entries made of the machine's own Debian entries and
# kept in the work folder: nothing under /etc/apt or /var/lib/apt changes.
apt_dir=$work/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
{
  # deb822 files: each paragraph of type deb on a Debian archive, as deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:([^\n]* )?deb( [^\n]*)?(\n|$)/ && /(^|\n)URIs:[^\n]*debian/ && !/(^|\n)Enabled: *no/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
  done
} >"$apt_dir/sources.list.d/debian-src.sources"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*debian.*\)$/deb-src \1/p' "$f"
done >"$apt_dir/sources.list.d/debian-src.list"
if [ ! -s "$apt_dir/sources.list.d/debian-src.sources" ] && [ ! -s "$apt_dir/sources.list.d/debian-src.list" ]; then
  say "no Debian archive found in the machine's apt sources to take qt6-base's source from"
  exit 1
fi
apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
             -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
             -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
say "fetching the source of qt6-base $deb_version"
apt-get "${apt_options[@]}" -qq update >&2
(cd "$work" && apt-get "${apt_options[@]}" -qq source "qt6-base=$deb_version" >&2)
source_dir=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
if [ -z "$source_dir" ] || [ ! -f "$source_dir/CMakeLists.txt" ]; then
  say "the source of qt6-base $deb_version was not unpacked"
  exit 1
fi
sed -i "/add_subdirectory($skipped_plugin)/d" "$source_dir/src/plugins/platforms/CMakeLists.txt"
fetched=$SECONDS

say "configuring (log: $work/configure.log)"
if ! cmake -G Ninja -S "$source_dir" -B "$work/build" \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64-compilers.cmake" \
      -DCMAKE_INSTALL_PREFIX="$partial" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      "${options[@]}" >"$work/configure.log" 2>&1; then
  tail -n 40 "$work/configure.log" >&2
  exit 1
fi
jobs=${KOVA_QT_JOBS:-$(nproc)}
say "building with $jobs jobs (log: $work/build.log)"
if ! cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log" >&2
  exit 1
fi
built=$SECONDS
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; exit 1; }

# The source the DLLs were built from, for the zip's corresponding source archive (the LGPL
# asks that whoever passes the DLLs on can pass their source too): Debian's source package
# files as fetched, and how they were built (this script, the toolchain file, the one edit).
mkdir -p "$partial/source"
find "$work" -maxdepth 1 -type f \( -name '*.dsc' -o -name '*.tar.*' \) -exec cp {} "$partial/source/" \;
cp "$0" "$partial/source/build-windows-qt.sh"
cp "$root/cmake/mingw-w64-x86_64-compilers.cmake" "$partial/source/"
printf 'Before configuring, the line add_subdirectory(%s) was removed from\nsrc/plugins/platforms/CMakeLists.txt; nothing else of the source was changed.\n' \
  "$skipped_plugin" >"$partial/source/README.txt"
# The licences go with the DLLs: Qt's own and Debian's record of every part's terms.
mkdir -p "$partial/share/licenses/qt6-base"
cp "$source_dir"/LICENSES/*.txt "$source_dir/debian/copyright" "$partial/share/licenses/qt6-base/"
printf 'qt6-base %s\nmingw-w64 g++ %s (posix)\n%s\n' "$deb_version" "$gcc_version" "${options[*]}" \
  >"$partial/kova-build.txt"
touch "$partial/.kova-complete"
mv "$partial" "$dest"
rm -rf "$work"
say "Qt built in $((SECONDS - started)) s (source $((fetched - started)) s, build $((built - fetched)) s) into $dest"
echo "$dest"
