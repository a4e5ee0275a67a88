#!/usr/bin/env bash
# Makes the Debian package from the build folder given as $1 into a temporary folder, checks
# that it holds every file a desktop and man look for, and fails on any lintian error.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; exit 1; }
package=("$work"/*.deb)

contents=$(dpkg-deb --contents "${package[0]}" | awk '{ print $NF }')
expected=(./usr/bin/pastello-converter
          ./usr/share/applications/pastello-converter.desktop
          ./usr/share/mime/packages/pastello-converter.xml
          ./usr/share/man/man1/pastello-converter.1.gz
          ./usr/share/doc/pastello-converter/copyright
          ./usr/share/doc/pastello-converter/changelog.Debian.gz
          ./usr/share/icons/hicolor/scalable/apps/pastello-converter.svg)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/pastello-converter.png")
done
missing=0
for path in "${expected[@]}"; do
  if ! grep -qxF "$path" <<<"$contents"; then
    echo "The package lacks $path" >&2
    missing=1
  fi
done

# lintian refuses to run as root without --allow-root, and CI runs the tests as root.
status=0
report=$(lintian --allow-root "${package[0]}" 2>&1) || status=$?
[[ -z "$report" ]] || echo "$report"
if grep -q '^E:' <<<"$report" || ((status != 0)); then
  echo "lintian reports errors (exit status $status)" >&2
  exit 1
fi
exit "$missing"
