#pragma once
#include <string>

namespace Vendrisk {

/// A number's default text form: a whole number below 10^15 as its digits only (12 → "12",
/// no separators, no decimals), anything else in its shortest round-trip form ("0.5", "1E+20").
std::string PlainNumber(double value);

}  // namespace Vendrisk
