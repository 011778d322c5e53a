#include "game/format/ScientificNotation.h"

#include <cmath>

namespace Vendrisk {

ScientificNotation ScientificNotation::FromDouble(double rawNumber) {
  ScientificNotation result;
  if (!(rawNumber >= 1.0) || std::isinf(rawNumber)) {
    // No logarithm that fits the exponent: keep the number as it is.
    result.significand = rawNumber;
    return result;
  }
  result.exponent = static_cast<uint16_t>(std::trunc(std::log10(rawNumber)));
  // The power of 0.1, not a division by a power of ten: 0.1 is stored slightly above one
  // tenth, so exact powers of ten get a significand of 1 or just above, never just below.
  result.significand = std::pow(0.1, static_cast<double>(result.exponent)) * rawNumber;
  return result;
}

}  // namespace Vendrisk
