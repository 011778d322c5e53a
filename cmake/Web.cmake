# The browser build (scripts/web): Emscripten's toolchain and the C libraries that
# scripts/web-deps.sh built from Debian's source packages into DV_WEB_PREFIX; Box2D is compiled
# here from the source it fetched (DV_BOX2D_SOURCE), as in the desktop build.
set(DV_WEB_PREFIX "" CACHE PATH "Prefix of the libraries built for the browser")
if(NOT DV_WEB_PREFIX OR NOT EMSCRIPTEN)
  message(FATAL_ERROR "DV_PLATFORM=web is built with scripts/web (Emscripten and DV_WEB_PREFIX)")
endif()
list(PREPEND CMAKE_PREFIX_PATH "${DV_WEB_PREFIX}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${DV_WEB_PREFIX}")
set(DV_TESTS OFF CACHE BOOL "" FORCE)
set(DV_BENCH OFF CACHE BOOL "" FORCE)

# Exceptions are off by default in Emscripten; the game catches what the world throws at it.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The smallest code that plays the same: -Oz for the game's sources and for the link (which runs
# binaryen's optimiser at -Oz). Measured on the wasm as brotli: -O3 1,027 kB, -Oz 982 kB,
# -Oz with link-time optimisation 972 kB (for a link many times longer); binaryen's wasm-opt -Oz
# on the -O3 output 1,023 kB.
string(REPLACE "-O3" "-Oz" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
string(REPLACE "-O3" "-Oz" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")
add_link_options(-Oz)

find_package(SDL2 CONFIG REQUIRED)
find_package(Freetype CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
# SDL2_image reads and writes PNG with its own built-in code here, yet its package still asks
# for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/Box2D.cmake)

# The static builds name their targets *-static; the game links the usual names.
foreach(pair "SDL2::SDL2|SDL2::SDL2-static" "SDL2_ttf::SDL2_ttf|SDL2_ttf::SDL2_ttf-static"
             "SDL2_image::SDL2_image|SDL2_image::SDL2_image-static" "SDL2_mixer::SDL2_mixer|SDL2_mixer::SDL2_mixer-static")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 usual)
  list(GET pair 1 static)
  if(NOT TARGET ${usual})
    add_library(${usual} INTERFACE IMPORTED)
    target_link_libraries(${usual} INTERFACE ${static})
  endif()
endforeach()

# nlohmann_json's own package adds the host's include folder: take the header alone.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${DV_WEB_PREFIX}/include/json")

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${DV_WEB_PREFIX}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${DV_WEB_PREFIX}/include")

set(DV_PLATFORM_LIBS)
