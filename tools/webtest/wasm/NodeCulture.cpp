// Number symbols under node for the WebAssembly test build while the browser build has no
// culture backend of its own: the separators of Intl.NumberFormat, as a browser gives them.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/Platform.h"

// "group\ndecimal" of the locale tag, or "" when Intl knows no such locale; malloc'd.
EM_JS(char*, dv_number_symbols, (const char* tag), {
  const name = UTF8ToString(tag);
  let parts;
  try {
    if (Intl.NumberFormat.supportedLocalesOf([name]).length === 0) return 0;
    parts = new Intl.NumberFormat(name, {numberingSystem: 'latn', useGrouping: true}).formatToParts(1234567.5);
  } catch (e) {
    return 0;
  }
  const group = (parts.find(p => p.type === 'group') || {value: ','}).value;
  const decimal = (parts.find(p => p.type === 'decimal') || {value: '.'}).value;
  const text = group + '\n' + decimal;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

namespace Engine::Platform {

bool NumberSymbols(const std::string& tag, std::string& group, std::string& decimal) {
  char* text = dv_number_symbols(tag.c_str());
  if (text == nullptr) return false;
  const std::string both(text);
  std::free(text);
  const std::size_t cut = both.find('\n');
  group = both.substr(0, cut);
  decimal = both.substr(cut + 1);
  return true;
}

std::string PreferredLocale() {
  const char* value = std::getenv("LANG");
  return value != nullptr ? value : "";
}

}  // namespace Engine::Platform
