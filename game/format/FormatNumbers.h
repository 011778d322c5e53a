#pragma once
#include <array>
#include <string>
#include <string_view>

namespace Vendrisk {

/// The long-number text of amounts: below one million the number with two decimals and digit
/// grouping, from one million on two decimals and the Latin-derived name of its power of a
/// thousand ("1.23 million", "45.60 quattuordecillion"). Uses the current culture's separators.
class FormatNumbers {
 public:
  /// Does nothing: the class has static read-only data only.
  FormatNumbers() {}

  /// The long-number text of an amount. Infinities give "∞" and "-∞", NaN gives "?".
  static std::string GetNumberWithText(double numberToConvert);

  /// `quantity` in the format "N<numberOfDecimals>" (0..99 decimals, clamped) of the current
  /// culture, with "%" appended when `showPercentSymbol` is true.
  static std::string GetNumberWithDecimals(double quantity, int numberOfDecimals, bool showPercentSymbol);

 private:
  static constexpr std::string_view formatString = "N2";
  static constexpr int formatDecimals = formatString[1] - '0';
  static constexpr double maxFractional = 0.99;
  static constexpr std::array<std::string_view, 9> latin = {"mi",    "bi",    "tri",  "quadri", "quinti",
                                                            "sexti", "septi", "octi", "noni"};
  static constexpr std::array<std::string_view, 9> ones = {"un", "duo",   "tre",  "quattuor", "quinqua",
                                                           "se", "septe", "octo", "nove"};
  static constexpr std::array<std::string_view, 9> tens = {
      "deci",      "viginti",     "triginta",  "quadraginta", "quinquaginta",
      "sexaginta", "septuaginta", "octoginta", "nonaginta"};
  static constexpr std::array<std::string_view, 9> hundreds = {
      "centi",     "ducenti",     "trecenti",   "quadringenti", "quingenti",
      "sescenti",  "septingenti", "octingenti", "nongenti"};
};

}  // namespace Vendrisk
