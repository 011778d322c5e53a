#include <charconv>

#include "engine/NumberChars.h"
#include "engine/Platform.h"

namespace Engine::Platform {

// The standard library's exact conversion, faster than printf's (bench_format:
// ScientificText_SpreadToLargest), which the number texts on screen go through many times a frame.
std::string ScientificText(double value, int precision) {
  char text[400];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision < 0 ? 0 : precision);
  return ec == std::errc() ? std::string(text, end) : PrintedScientificText(value, precision);
}

}  // namespace Engine::Platform
