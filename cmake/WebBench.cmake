# The frame benchmark for the page (scripts/web measure): bench_minefloor.js beside bench.html
# in DV_WEB_BENCH_OUT, run in the browser against the native build of the same program.
find_package(benchmark CONFIG REQUIRED)
set(DV_WEB_BENCH_OUT "${PROJECT_BINARY_DIR}/bench-page")
add_executable(bench_minefloor bench/minefloor.cpp)
dv_target(bench_minefloor)
target_link_libraries(bench_minefloor PRIVATE dv_app benchmark::benchmark)
set_target_properties(bench_minefloor PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${DV_WEB_BENCH_OUT}" SUFFIX ".js")
target_link_options(bench_minefloor PRIVATE
  "@${PROJECT_BINARY_DIR}/web-link.rsp"
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1
  # The program reads the settings from the source tree's path, as the native one does.
  "SHELL:--preload-file \"${PROJECT_SOURCE_DIR}/content/deepveins.settings.json@${PROJECT_SOURCE_DIR}/content/deepveins.settings.json\"")
add_custom_command(OUTPUT "${DV_WEB_BENCH_OUT}/bench.html"
  COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/bench/web/bench.html" "${DV_WEB_BENCH_OUT}/bench.html"
  DEPENDS "${PROJECT_SOURCE_DIR}/bench/web/bench.html" VERBATIM)
add_custom_target(bench_page ALL DEPENDS "${DV_WEB_BENCH_OUT}/bench.html" bench_minefloor)
