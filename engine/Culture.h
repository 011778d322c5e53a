#pragma once
#include <string>
#include <string_view>

namespace Engine {

class Log;

/// A number-format culture: the group and decimal separators of a locale, taken from the
/// platform's locale data (ICU on the desktop, the browser's own), and the standard "N<d>" number format built on them.
///
/// Only the two separators come from the locale; the format itself is fixed: integer digits
/// always grouped by threes (whatever the locale's own grouping rules say), ASCII digits.
///
/// The process has one current culture (`Current`), as a platform has one for its threads;
/// it is set once at start-up from the environment and read on the main thread only.
class Culture {
 public:
  /// The largest decimal count the format accepts; larger requests are clamped to it.
  static constexpr int MaxDecimals = 99;

  /// The invariant culture: "," groups, "." separates decimals.
  Culture() = default;

  /// The culture of a locale name: "es-ES", "en_US", "de_DE.UTF-8", "fr-FR@euro", "es".
  /// "C", "POSIX", "C.UTF-8" and "" give the invariant culture. A name that no locale data
  /// knows gives the invariant culture too, with a line in `log` when one is given.
  static Culture FromName(std::string_view name, Log* log = nullptr);

  /// The culture the program should use: `overrideName` (a command-line option) when
  /// non-null and non-empty, else the platform's preferred locale (on the desktop the first
  /// non-empty of LC_ALL, LC_NUMERIC and LANG; in the browser its language), else the
  /// invariant culture.
  static Culture FromEnvironment(const char* overrideName, Log* log = nullptr);

  /// The process-wide current culture (the invariant one until `SetCurrent` is called).
  static const Culture& Current();
  /// Replaces the process-wide current culture. Main thread only.
  static void SetCurrent(Culture culture);

  /// The normalised locale tag ("es-ES"), or "" for the invariant culture.
  const std::string& Name() const { return name; }
  /// The group separator, UTF-8 (one or more bytes: U+202F for fr-FR).
  const std::string& GroupSeparator() const { return groupSeparator; }
  /// The decimal separator, UTF-8.
  const std::string& DecimalSeparator() const { return decimalSeparator; }

  /// `value` in the format "N<decimals>": taken to 15 significant digits, rounded to
  /// `decimals` decimals (0..MaxDecimals, clamped) with halves away from zero, integer digits
  /// grouped by threes, exactly `decimals` decimals (no separator for 0), a leading "-" for
  /// a negative value unless it rounds to zero. Infinities give "∞" and "-∞", NaN gives "NaN".
  std::string FormatNumber(double value, int decimals) const;

  /// The general text of a double (the "G" format with 15 digits): 15 significant digits with
  /// halves away from zero, trailing zeros dropped, no group separators; fixed notation for
  /// powers of ten from -5 (exclusive) to 15 (exclusive), else "d.dddE+XX" with at least two
  /// exponent digits. 12 gives "12", 1.5 "1.5" ("1,5" in de-DE), 1234567890123456
  /// "1.23456789012346E+15", 0.00001 "1E-05". Zero gives "0", infinities "∞" and "-∞".
  std::string FormatGeneral(double value) const;

  /// As `FormatNumber`, appended to `out` (one growth of `out` at most).
  void AppendNumber(std::string& out, double value, int decimals) const;

 private:
  std::string name;
  std::string groupSeparator = ",";
  std::string decimalSeparator = ".";
};

}  // namespace Engine
