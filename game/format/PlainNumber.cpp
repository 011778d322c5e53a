#include "game/format/PlainNumber.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Vendrisk {

std::string PlainNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "∞" : "-∞";
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    char digits[32];
    const int n = std::snprintf(digits, sizeof digits, "%.0f", value == 0 ? 0.0 : value);
    return std::string(digits, static_cast<std::size_t>(n));
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

}  // namespace Vendrisk
