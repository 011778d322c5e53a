# The page: deepveins.js + deepveins.wasm + deepveins.data (fonts and settings) beside our own
# index.html, service worker and manifest, all in DV_WEB_OUT (tools/web/pack.py then gives
# them the names and copies a server hosts).
set(DV_WEB_OUT "${PROJECT_BINARY_DIR}/page" CACHE PATH "Folder the page is written to")
set(DV_WEB_FONTS "" CACHE PATH "Folder of the subset font files shipped with the page")
if(NOT DV_WEB_FONTS)
  message(FATAL_ERROR "DV_WEB_FONTS must name the folder of the fonts to ship")
endif()

set_target_properties(deepveins PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${DV_WEB_OUT}" SUFFIX ".js")
# SDL2 built outside Emscripten's own ports needs these two library functions; CMake would
# double the "$" of an option, so they travel in a response file.
file(WRITE "${PROJECT_BINARY_DIR}/web-link.rsp"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
target_link_options(deepveins PRIVATE
  "@${PROJECT_BINARY_DIR}/web-link.rsp"
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"IDBFS\",\"callMain\",\"allocateUTF8\",\"ccall\",\"UTF8ToString\"]"
  "SHELL:--preload-file \"${DV_WEB_FONTS}@/fonts\""
  "SHELL:--preload-file \"${PROJECT_SOURCE_DIR}/content/deepveins.settings.json@/share/deepveins.settings.json\"")
set_property(TARGET deepveins APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/content/deepveins.settings.json")

set(DV_WEB_SHELL)
foreach(name index.html sw.js manifest.webmanifest)
  add_custom_command(OUTPUT "${DV_WEB_OUT}/${name}"
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/app/web/${name}" "${DV_WEB_OUT}/${name}"
    DEPENDS "${PROJECT_SOURCE_DIR}/app/web/${name}" VERBATIM)
  list(APPEND DV_WEB_SHELL "${DV_WEB_OUT}/${name}")
endforeach()
add_custom_target(web_page ALL DEPENDS ${DV_WEB_SHELL})

option(DV_WEB_BENCH "Also build the frame benchmark for the page" OFF)
if(DV_WEB_BENCH)
  include(cmake/WebBench.cmake)
endif()
