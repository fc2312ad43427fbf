#!/usr/bin/env bash
# Installs the Debian packages KOVA needs, skipping what is already there; with --windows,
# those of the Windows cross-build and of running its tests under Wine.
set -euo pipefail

if [ "${1:-}" = "--windows" ]; then
  # googletest: the sources the cross-build compiles; wine: the launcher of wine64;
  # qt6-base-dev: the host tools (moc, uic, rcc) of the Qt built for Windows, whose source
  # dpkg-dev unpacks; qt6-translations-l10n: Qt's Japanese texts for the package; the X
  # session test of kova.exe: Xvfb, openbox, xdotool, xclip, the Japanese font and GTK's
  # Python bindings for a file manager's drag, locales' sources for its Japanese prefix;
  # rsvg-convert draws kova.exe's icon.
  packages=(cmake ninja-build python3 nlohmann-json3-dev googletest
            g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64
            qt6-base-dev dpkg-dev xz-utils qt6-translations-l10n zip unzip
            xvfb xauth xdotool x11-utils xclip openbox fonts-ipafont-gothic fonts-wine
            python3-gi gir1.2-gtk-3.0 librsvg2-bin locales)
else
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libicu-dev libgtest-dev libgmock-dev
          nlohmann-json3-dev zlib1g-dev fonts-ipafont-gothic xvfb xauth libbenchmark-dev python3 strace
          clang libclang-rt-14-dev clang-format
          xdotool x11-utils openbox dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0
          librsvg2-bin dpkg-dev desktop-file-utils appstream libxml2-utils shared-mime-info xdg-utils
          libfile-mimeinfo-perl man-db groff-base lintian ccache)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These packages are missing and there is no sudo to install them: ${missing[*]}" >&2
  exit 1
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
