#!/usr/bin/env bash
# `cmake --install` after the build that ./scripts/play makes (the installable target): every
# file is in place, nothing is missing. The generated files are removed first, so the target
# has to make them again.
# usage: install.sh BUILD_DIR [BINDIR]
set -euo pipefail
build=$1
bindir=${2:-bin}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
rm -rf "$build/icons" "$build/man" "$build/doc/changelog.gz"
cmake --build "$build" --target installable >/dev/null
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=(
  "$bindir/deepveins" "$bindir/deepveins-save"
  share/deepveins/deepveins.settings.json
  share/applications/deepveins.desktop
  share/metainfo/local.deepveins.DeepVeins.metainfo.xml
  share/icons/hicolor/48x48/apps/deepveins.png share/icons/hicolor/64x64/apps/deepveins.png
  share/icons/hicolor/128x128/apps/deepveins.png share/icons/hicolor/256x256/apps/deepveins.png
  share/man/man6/deepveins.6.gz share/man/man6/deepveins-save.6.gz
  share/doc/deepveins/copyright share/doc/deepveins/changelog.gz
)
status=0
for f in "${expected[@]}"; do
  [ -s "$prefix/$f" ] || { echo "missing: $f"; status=1; }
done
# The icons are the sizes their folders say.
for size in 48 64 128 256; do
  dims=$(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/${size}x${size}/apps/deepveins.png" | awk '{print $3*256+$4, $7*256+$8}')
  [ "$dims" = "$size $size" ] || { echo "icon ${size}x${size} is $dims"; status=1; }
done
zcat "$prefix/share/man/man6/deepveins-save.6.gz" | grep -q 'deepveins-save' || { echo "empty manual page"; status=1; }
[ $status -eq 0 ] && echo "install test passed"
exit $status
