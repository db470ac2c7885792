#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a distribution and a desktop read
# there: the file list, the desktop entry, the AppStream metainfo, the manual pages and the
# icons, each with its own validator, and that the installed programs run.
#
#   install.sh BUILD_DIR VERSION SAMPLES_FOLDER
#
# Where xvfb-run, openbox, xdotool and xprop are there, the installed viewer is also started
# on the sample job under a window manager (installed-viewer.sh).
#
# Exit 77: a validator is missing, the test is skipped.
set -euo pipefail
build=$1
version=$2
samples=$3
here=$(dirname "$0")
for tool in desktop-file-validate appstreamcli man file; do
  command -v "$tool" > /dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" > /dev/null
diff -u "$here/installed-files.txt" <(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort) \
  || fail "the installed files differ from installed-files.txt"

app=org.quorvel.Quorvel
desktop=$prefix/share/applications/$app.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=quorvel %f' "$desktop" || fail "the desktop entry does not start quorvel with one file"
grep -qx "Icon=$app" "$desktop" || fail "the desktop entry does not name the icon $app"
# Taking the INI or a text type would make the viewer every such file's opener, and taking the
# EMF type would make a double click on the preview hand the page back to the viewer itself.
if grep -i '^MimeType=' "$desktop" | grep -Eiq 'text/|ini|emf|wmf'; then
  fail "the desktop entry claims a text, INI or metafile type: $(grep -i '^MimeType=' "$desktop")"
fi

metainfo=$prefix/share/metainfo/$app.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release entry for $version"
zcat "$prefix/share/doc/quorvel/changelog.gz" | head -n 1 | grep -q "^quorvel ($version) " \
  || fail "the changelog's first entry is not $version"

for page in quorvel quorvel-render; do
  # Warnings from the formatter (bad macros, lines that do not fit) land on stderr.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man1/$page.1.gz" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "man -l $page.1: $warnings"
  LC_ALL=C.UTF-8 man -l "$prefix/share/man/man1/$page.1.gz" 2> /dev/null | grep -q "Quorvel $version" \
    || fail "$page.1 does not give version $version"
done

for icon in "$prefix"/share/icons/hicolor/*x*/apps/$app.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  file "$icon" | grep -q "PNG image data, ${size/x/ x }," || fail "$icon is not a $size PNG image"
done

for program in quorvel-render quorvel; do
  out=$(QT_QPA_PLATFORM=offscreen timeout 20 "$prefix/bin/$program" --version) || fail "$program --version failed"
  [ "$out" = "$program $version" ] || fail "$program --version printed '$out'"
done
if command -v xvfb-run openbox xdotool xprop > /dev/null; then
  xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash "$here/installed-viewer.sh" "$prefix" "$samples"
else
  echo "installed viewer not started: xvfb-run, openbox, xdotool or xprop is missing"
fi
echo "installed and checked in $prefix"
