#pragma once
#include <string>

namespace Vendrisk {

/// A number's default text form in the current culture: a whole number below 10^15 as its
/// digits only (12 → "12", no separators, no decimals), anything else in the general 15-digit
/// form ("0,5" in de-DE, "1E+15", "1.23456789012346E+15").
std::string PlainNumber(double value);

}  // namespace Vendrisk
