// Number symbols and the preferred locale in the browser: its own Intl data and language.
#include <emscripten.h>

#include <cstdlib>

#include "engine/Platform.h"

namespace {

// "group\x1Fdecimal" of a locale tag with Latin digits, or null when the browser does not
// know the tag. A number of seven integer digits shows the group even where a locale leaves
// four-digit numbers ungrouped.
EM_JS(char*, dvNumberSymbols, (const char* tagText), {
  try {
    const tag = UTF8ToString(tagText);
    if (Intl.NumberFormat.supportedLocalesOf([tag]).length === 0) return 0;
    const parts = new Intl.NumberFormat(tag, {numberingSystem: "latn", useGrouping: true}).formatToParts(1234567.5);
    let group = "";
    let decimal = "";
    for (const part of parts) {
      if (part.type === "group" && group === "") group = part.value;
      if (part.type === "decimal") decimal = part.value;
    }
    return allocateUTF8(group + String.fromCharCode(31) + decimal);
  } catch (e) {
    return 0;
  }
});

EM_JS(char*, dvBrowserLanguage, (), {
  const language = (typeof navigator !== "undefined" && navigator.language) ? navigator.language : "";
  return allocateUTF8(language);
});

std::string Take(char* text) {
  if (text == nullptr) return "";
  std::string s(text);
  std::free(text);
  return s;
}

}  // namespace

namespace Engine::Platform {

bool NumberSymbols(const std::string& tag, std::string& group, std::string& decimal) {
  char* raw = dvNumberSymbols(tag.c_str());
  if (raw == nullptr) return false;
  const std::string both = Take(raw);
  const std::size_t cut = both.find('\x1F');
  if (cut == std::string::npos) return false;
  group = both.substr(0, cut);
  decimal = both.substr(cut + 1);
  return true;
}

std::string PreferredLocale() { return Take(dvBrowserLanguage()); }

}  // namespace Engine::Platform
