# Box2D as a static library compiled from Debian's source package (scripts/setup fetches it),
# with a profiling timer that reads no clock (box2d/timer.cpp) in place of its own. Its sources
# take the build's global flags (rounding rules, sanitizers) but not the game's warnings; its
# headers are system headers to the game. Without the source, Debian's shared library is used.
set(DV_BOX2D_SOURCE "${PROJECT_SOURCE_DIR}/build/deps/src/box2d-2.4.1" CACHE PATH
  "Box2D's source folder (Debian's box2d source package)")
if(EXISTS "${DV_BOX2D_SOURCE}/src/dynamics/b2_world.cpp")
  file(GLOB DV_BOX2D_SRC "${DV_BOX2D_SOURCE}/src/collision/*.cpp" "${DV_BOX2D_SOURCE}/src/common/*.cpp"
    "${DV_BOX2D_SOURCE}/src/dynamics/*.cpp")
  list(FILTER DV_BOX2D_SRC EXCLUDE REGEX "/common/b2_timer\\.cpp$")
  set(DV_BOX2D_TIMER "${CMAKE_CURRENT_LIST_DIR}/box2d/timer.cpp")
  add_library(dv_box2d STATIC ${DV_BOX2D_SRC} ${DV_BOX2D_TIMER})
  target_include_directories(dv_box2d SYSTEM PUBLIC "${DV_BOX2D_SOURCE}/include")
  target_include_directories(dv_box2d PRIVATE "${DV_BOX2D_SOURCE}/src")
  # The timer is the game's own code: it takes the game's warnings.
  set_source_files_properties(${DV_BOX2D_TIMER} PROPERTIES COMPILE_OPTIONS "${DV_WARNINGS}")
  # Link-time optimisation in release builds: the step calls small functions across Box2D's
  # files (and the empty timer) on every body (bench_minefloor measures a mine floor's step).
  if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT DV_PLATFORM STREQUAL "web")
    include(CheckIPOSupported)
    check_ipo_supported(RESULT DV_BOX2D_IPO OUTPUT DV_BOX2D_IPO_WHY LANGUAGES CXX)
    if(DV_BOX2D_IPO)
      set_property(TARGET dv_box2d PROPERTY INTERPROCEDURAL_OPTIMIZATION TRUE)
    endif()
  endif()
  add_library(box2d::box2d ALIAS dv_box2d)
elseif(DV_PLATFORM STREQUAL "web")
  message(FATAL_ERROR "Box2D's source is not in DV_BOX2D_SOURCE=${DV_BOX2D_SOURCE} (scripts/web fetches it)")
else()
  message(STATUS "Box2D: Debian's shared library (its source, which ./scripts/setup fetches, is not in ${DV_BOX2D_SOURCE})")
  find_package(box2d 2.4 CONFIG REQUIRED)
endif()
