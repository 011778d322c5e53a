#include "game/format/PlainNumber.h"

#include <cmath>
#include <cstdio>

#include "engine/Compat.h"

namespace Vendrisk {

std::string PlainNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "∞" : "-∞";
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    char digits[32];
    const int n = std::snprintf(digits, sizeof digits, "%.0f", value == 0 ? 0.0 : value);
    return std::string(digits, static_cast<std::size_t>(n));
  }
  std::string text = Engine::ShortestText(value);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

}  // namespace Vendrisk
