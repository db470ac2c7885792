#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG, for desktops and window managers
# that take no SVG icons (and for the window icon the viewer carries inside itself). Run it
# after changing the SVG and commit the PNG files; the build only installs them.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v rsvg-convert > /dev/null; then
  run_as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
  run_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends librsvg2-bin
fi
icons=data/icons/hicolor
for size in 16 24 32 48 64 128 256; do
  mkdir -p "$icons/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "$icons/scalable/apps/org.quorvel.Quorvel.svg" \
    -o "$icons/${size}x${size}/apps/org.quorvel.Quorvel.png"
done
