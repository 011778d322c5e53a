#pragma once
#include <cstdint>

namespace Vendrisk {

/// A number split into a power of ten and a significand, for naming its power of a thousand.
struct ScientificNotation {
  /// The power of ten: the base-10 logarithm of the number, truncated (0..308).
  uint16_t exponent = 0;
  /// The number times 0.1^exponent, in [1, 10) up to rounding.
  double significand = 0;

  /// The (exponent, significand) pair of a finite number of at least 1. Any other input
  /// (below 1, infinite, NaN) gives exponent 0 and the number itself as significand.
  static ScientificNotation FromDouble(double rawNumber);
};

}  // namespace Vendrisk
