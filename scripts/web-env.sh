# Sourced by scripts/web (and by anything else that builds for the browser): the Emscripten
# toolchain from Debian, with its caches and outputs under build/.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export DV_WEB_ROOT="$root"
# One flag set for every library: the smallest code (-Oz: the wasm 986 to 899 kB as brotli
# against -O2) and C++ exceptions on (they are off by default).
export DV_WEB_CFLAGS="${DV_WEB_CFLAGS:--Oz -fexceptions}"
# The built libraries (prefix/), their sources and apt lists: outside the clone, shared by every
# clone and kept between CI runs, in one folder per key of what decides their bytes (the scripts
# that fetch and build them, their flags, the toolchain's version, the system's release); a new
# key builds them afresh. A clone's own build/web-deps/ (from before) is used while it is there.
# DV_WEB_DEPS names another folder; DV_WEB_CACHE the folder of the keyed ones.
if [ -z "${DV_WEB_DEPS:-}" ]; then
  if [ -d "$root/build/web-deps/prefix" ]; then
    DV_WEB_DEPS="$root/build/web-deps"
  else
    key=$( { cat "$root/scripts/web-deps.sh" "$root/scripts/web-sdl2-checks.cmake" "$root/scripts/debian-sources.sh" \
               /etc/debian_version 2>/dev/null; echo "$DV_WEB_CFLAGS"; emcc --version 2>/dev/null | head -n1; } | sha256sum | cut -c1-16)
    DV_WEB_DEPS="${DV_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/deepveins}/web-deps-$key"
  fi
fi
export DV_WEB_DEPS
export DV_WEB_PREFIX="$DV_WEB_DEPS/prefix"       # CMake packages and static libraries for wasm
export DV_WEB_OUT="$root/build/web"              # the page and the files it loads
# Emscripten runs its JavaScript tools with node and needs Debian's acorn; a node that is not
# Debian's does not look in Debian's module folder.
case ":${NODE_PATH:-}:" in *:/usr/share/nodejs:*) ;; *) export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" ;; esac
export EM_CACHE="${EM_CACHE:-/usr/share/emscripten/cache}"  # Debian's prebuilt system libraries
