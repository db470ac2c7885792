#!/usr/bin/env bash
# Builds the Debian package from the build folder, checks its contents and metadata, and runs
# lintian on it.
#
#   package.sh BUILD_DIR
#
# Exit 77: a Debian tool is missing, the test is skipped.
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$0")
for tool in cpack dpkg-deb dpkg-shlibdeps lintian file; do
  command -v "$tool" > /dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > cpack.log 2>&1) \
  || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$work"/out/quorvel_*.deb)
echo "built $(basename "$deb")"

diff -u <(sed 's|^|usr/|' "$here/installed-files.txt") \
  <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./||; /[^/]$/p' | LC_ALL=C sort) \
  || fail "the package's files differ from installed-files.txt"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libfontconfig1 libc6; do
  [[ $depends == *"$library "* ]] || fail "Depends lacks $library (shlibdeps): $depends"
done

dpkg-deb -x "$deb" "$work/root"
for program in quorvel quorvel-render; do
  file "$work/root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done

# Errors and warnings fail; info tags (hardening flags a distribution's own build sets) do not.
lintian --allow-root --fail-on error,warning "$deb" || fail "lintian"
echo "lintian: no errors or warnings"
