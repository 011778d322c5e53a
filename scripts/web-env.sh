# Sourced by scripts/web (and by anything else that builds for the browser): the Emscripten
# toolchain from Debian, with its caches and outputs under build/.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export DV_WEB_ROOT="$root"
export DV_WEB_DEPS="$root/build/web-deps"        # built libraries (prefix/), sources, apt lists
export DV_WEB_PREFIX="$DV_WEB_DEPS/prefix"       # CMake packages and static libraries for wasm
export DV_WEB_OUT="$root/build/web"              # the page and the files it loads
# Emscripten runs its JavaScript tools with node and needs Debian's acorn; a node that is not
# Debian's does not look in Debian's module folder.
case ":${NODE_PATH:-}:" in *:/usr/share/nodejs:*) ;; *) export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" ;; esac
export EM_CACHE="${EM_CACHE:-/usr/share/emscripten/cache}"  # Debian's prebuilt system libraries
# One flag set for every library and the game: C++ exceptions on (they are off by default).
export DV_WEB_CFLAGS="-O2 -fexceptions"
