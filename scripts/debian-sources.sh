#!/usr/bin/env bash
# Fetches Debian 12 source packages into DIR/src (unpacked, Debian's patches applied) through a
# private apt sources list and lists in DIR/apt, without touching the system's apt configuration.
# A package whose folder DIR/src/NAME-*/ is there already is skipped. Needs dpkg-dev.
#   scripts/debian-sources.sh DIR PACKAGE...
set -euo pipefail
dir=$1
shift
mkdir -p "$dir/src" "$dir/apt/lists/partial"
needed=()
for p in "$@"; do ls -d "$dir/src/$p"-*/ >/dev/null 2>&1 || needed+=("$p"); done
((${#needed[@]})) || exit 0
aptopts=(-o Dir::Etc::sourcelist="$dir/apt/sources.list" -o Dir::Etc::sourceparts=/nonexistent
  -o Dir::State::Lists="$dir/apt/lists" -o Debug::NoLocking=0)
if [ ! -s "$dir/apt/sources.list" ]; then
  # The machine's own Debian mirror when it has one.
  mirror=$(grep -rhoE '^(URIs:|deb) +[^ ]*' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null |
    awk '{print $2}' | grep -m1 'debian$' || true)
  mirror=${mirror:-http://deb.debian.org/debian}
  printf 'deb-src %s bookworm main\ndeb-src %s bookworm-updates main\n' "$mirror" "$mirror" >"$dir/apt/sources.list"
fi
if ! ls "$dir/apt/lists/"*Sources* >/dev/null 2>&1; then
  apt-get "${aptopts[@]}" update -qq
fi
(cd "$dir/src" && apt-get "${aptopts[@]}" source -qq "${needed[@]}")
