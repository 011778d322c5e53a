# The core: pure C++ that every build shares, the browser's test build included: the save
# stream's serialiser, the save format, number text, the culture front end, the log, UTC stamps
# and the texts. No third-party header. The culture's locale data comes from the platform's backend
# (dv_culture, engine/<platform>/Culture.cpp); the exact scientific digits from
# engine/<platform>/Numbers.cpp, pure C++ on every platform.
#   in:  DV_PLATFORM (desktop, web), DV_WARNINGS (the game's warning flags), DV_CULTURE_LIBS
#   out: dv_core, dv_culture, dv_core_json (the record as JSON, with nlohmann's header)
get_filename_component(DV_CORE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(DV_CORE_SRC
  engine/NumberChars.cpp engine/Culture.cpp engine/Log.cpp engine/UtcTime.cpp
  engine/nrbf/Graph.cpp engine/nrbf/Reader.cpp engine/nrbf/Writer.cpp engine/${DV_PLATFORM}/Numbers.cpp
  game/core/SaveFormat.cpp
  game/format/FormatNumbers.cpp game/format/PlainNumber.cpp game/format/ScientificNotation.cpp
  game/ui/LocalisedTexts.cpp)
list(TRANSFORM DV_CORE_SRC PREPEND "${DV_CORE_ROOT}/")

add_library(dv_culture STATIC "${DV_CORE_ROOT}/engine/${DV_PLATFORM}/Culture.cpp")
target_include_directories(dv_culture PUBLIC "${DV_CORE_ROOT}")
target_compile_options(dv_culture PRIVATE ${DV_WARNINGS})
target_link_libraries(dv_culture PRIVATE ${DV_CULTURE_LIBS})

add_library(dv_core STATIC ${DV_CORE_SRC})
target_include_directories(dv_core PUBLIC "${DV_CORE_ROOT}")
target_compile_options(dv_core PRIVATE ${DV_WARNINGS})
target_link_libraries(dv_core PRIVATE dv_culture)

add_library(dv_core_json STATIC "${DV_CORE_ROOT}/game/core/GameDataJson.cpp")
target_compile_options(dv_core_json PRIVATE ${DV_WARNINGS})
target_link_libraries(dv_core_json PUBLIC dv_core nlohmann_json::nlohmann_json)
