#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quorvel need.
# Runs as root, or through sudo; does nothing when everything is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # quorvel-render writes its images with libpng
  libpng-dev
  clang libclang-rt-dev
  # the metafile player chooses faces through fontconfig, and decodes embedded JPEG and PNG
  # images with libjpeg and libpng; EMF+ pages' TIFF images need Qt's image format plugins
  libfontconfig-dev libjpeg-dev libpng-dev qt6-image-formats-plugins
  # fonts the metafile player substitutes for the usual Windows faces
  fontconfig fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea
  fonts-dejavu-core fonts-dejavu-extra fonts-noto-cjk
  # the shell's "open", and the type detection it relies on outside a desktop session
  xdg-utils libfile-mimeinfo-perl shared-mime-info
  # the Shift-JIS locale that the file-name test compiles
  locales
  # end-to-end window tests
  xvfb xauth xdotool imagemagick
  # a window manager, for the window tests on the X server and the installed viewer's window,
  # and xprop to read that window's class and icon
  openbox x11-utils
  # the install and package tests: validators for the desktop entry, the AppStream metainfo
  # and the manual pages, and Debian's package tools
  desktop-file-utils appstream man-db lintian dpkg-dev file
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

run_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
echo "Installing: ${missing[*]}"
run_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
run_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
