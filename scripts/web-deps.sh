#!/usr/bin/env bash
# Builds the C libraries of the browser build from Debian's source packages with Emscripten,
# into build/web-deps/prefix. Each library is built once; its stamp file skips it afterwards.
set -euo pipefail
source "$(dirname "$0")/web-env.sh"
jobs=${DV_JOBS:-8}
mkdir -p "$DV_WEB_PREFIX" "$DV_WEB_DEPS/stamps"
# Clones sharing the folder build it one at a time; the others then find it built.
exec 9>"$DV_WEB_DEPS/.lock"
flock 9

srcdir() { ls -d "$DV_WEB_DEPS/src/$1"-*/ | head -n1; }
cmake_dep() {  # name source-package [-C cache-file] [cmake options...]
  local name=$1 pkg=$2
  shift 2
  # The stamp holds the options it was built with: other options build it again.
  local wanted="$* $DV_WEB_CFLAGS"
  [ -f "$DV_WEB_DEPS/stamps/$name" ] && [ "$(cat "$DV_WEB_DEPS/stamps/$name")" = "$wanted" ] && return 0
  echo "== web: building $name"
  rm -f "$DV_WEB_DEPS/stamps/$name"
  local src bdir
  src=$(srcdir "$pkg")
  bdir="$DV_WEB_DEPS/obj/$name"
  rm -rf "$bdir"; mkdir -p "$bdir"
  local first=()
  [ "${1:-}" = -C ] && { first=(-C "$2"); shift 2; }
  emcmake cmake "${first[@]}" -S "$src" -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$DV_WEB_PREFIX" -DCMAKE_PREFIX_PATH="$DV_WEB_PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$DV_WEB_PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$DV_WEB_CFLAGS" -DCMAKE_CXX_FLAGS="$DV_WEB_CFLAGS" "$@" >"$bdir.log" 2>&1 ||
    { tail -n 30 "$bdir.log"; return 1; }
  cmake --build "$bdir" -j "$jobs" >>"$bdir.log" 2>&1 || { tail -n 30 "$bdir.log"; return 1; }
  cmake --install "$bdir" >>"$bdir.log" 2>&1 || { tail -n 30 "$bdir.log"; return 1; }
  printf '%s' "$wanted" >"$DV_WEB_DEPS/stamps/$name"
}

# Box2D is compiled by the game's own build (cmake/Box2D.cmake) from its source here.
"$DV_WEB_ROOT/scripts/debian-sources.sh" "$DV_WEB_DEPS" libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer box2d sqlite3 benchmark

# SDL2: only what the page uses (video through WebGL, audio, events, timers). Its configure
# runs some 150 probes through emcc (minutes); with Debian's Emscripten 3.1.6 their recorded
# answers stand in for them.
sdl_checks=()
if grep -q '^emcc .* 3\.1\.6 ' <<<"$(emcc --version)"; then sdl_checks=(-C "$DV_WEB_ROOT/scripts/web-sdl2-checks.cmake"); fi
cmake_dep sdl2 libsdl2 "${sdl_checks[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF \
  -DSDL_MISC=ON -DSDL_FILESYSTEM=ON -DSDL_ATOMIC=ON -DSDL_CPUINFO=ON -DSDL_OPENGL=OFF -DSDL_OPENGLES=ON \
  -DSDL_ASSEMBLY=OFF -DSDL_LIBC=ON
cmake_dep freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_dep sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON
cmake_dep sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_INSTALL=ON
cmake_dep sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_INSTALL=ON

# Google Benchmark, for the frame benchmark measured in the page.
cmake_dep benchmark benchmark -DGIT_VERSION=1.7.1 -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
  -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_ENABLE_LTO=OFF -DHAVE_STD_REGEX=ON \
  -DHAVE_POSIX_REGEX=OFF -DHAVE_GNU_POSIX_REGEX=OFF -DHAVE_STEADY_CLOCK=ON -DHAVE_THREAD_SAFETY_ATTRIBUTES=OFF

# SQLite: one amalgamation file, compiled straight (its autoconf build would probe for minutes).
# Left out what the game never asks of it (JSON, UTF-16, the write-ahead log, shared cache,
# deprecated calls, progress callbacks, declared types): a smaller program.
sqlite_flags="-DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_JOURNAL_MODE=DELETE -DSQLITE_OMIT_JSON \
  -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_WAL -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_PROGRESS_CALLBACK \
  -DSQLITE_OMIT_DECLTYPE -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0"
if [ "$(cat "$DV_WEB_DEPS/stamps/sqlite3" 2>/dev/null)" != "$sqlite_flags $DV_WEB_CFLAGS" ]; then
  echo "== web: building sqlite3"
  src=$(srcdir sqlite3)
  obj="$DV_WEB_DEPS/obj/sqlite3"
  mkdir -p "$obj" "$DV_WEB_PREFIX/include" "$DV_WEB_PREFIX/lib"
  # The amalgamation is generated by the source tree's own native build (it needs tclsh).
  amalgamation="$obj/gen/sqlite3.c"
  if [ ! -f "$amalgamation" ]; then
    mkdir -p "$obj/gen"
    (cd "$obj/gen" && "$src/configure" --disable-tcl >"$obj.log" 2>&1 && make -j "$jobs" sqlite3.c sqlite3.h >>"$obj.log" 2>&1) ||
      { tail -n 30 "$obj.log"; exit 1; }
  fi
  # shellcheck disable=SC2086
  emcc $DV_WEB_CFLAGS $sqlite_flags -c "$amalgamation" -o "$obj/sqlite3.o"
  emar rcs "$DV_WEB_PREFIX/lib/libsqlite3.a" "$obj/sqlite3.o"
  cp "$obj/gen/sqlite3.h" "$DV_WEB_PREFIX/include/"
  printf '%s' "$sqlite_flags $DV_WEB_CFLAGS" >"$DV_WEB_DEPS/stamps/sqlite3"
fi
# nlohmann_json: the header alone (its CMake package would add the host's include folder).
if [ ! -f "$DV_WEB_PREFIX/include/json/nlohmann/json.hpp" ]; then
  mkdir -p "$DV_WEB_PREFIX/include/json"
  cp -r /usr/include/nlohmann "$DV_WEB_PREFIX/include/json/"
fi
echo "web: libraries ready in $DV_WEB_PREFIX"
