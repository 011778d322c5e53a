#include "engine/Culture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "engine/Compat.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace Engine {

namespace {

/// "de_DE.UTF-8@euro" -> "de-DE": the codeset and modifier parts go, "_" becomes "-".
std::string NormaliseName(std::string_view name) {
  const std::size_t cut = name.find_first_of(".@");
  if (cut != std::string_view::npos) {
    name = name.substr(0, cut);
  }
  std::string tag(name);
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

bool IsInvariantName(std::string_view tag) { return tag.empty() || tag == "C" || tag == "POSIX"; }

/// The digits of a value after the 15-significant-digit step and the rounding to the
/// requested decimals, as a short digit string and the power of ten of its first digit.
struct RoundedDigits {
  /// digits[0] stands for 10^topPower; only the first `count` digits may be non-zero.
  std::array<char, 16> digits{};
  int topPower = 0;
  int count = 0;
  bool isZero = true;

  char DigitAt(int power) const {
    const int index = topPower - power;
    return (index >= 0 && index < count) ? digits[static_cast<std::size_t>(index)] : '0';
  }
};

/// `magnitude` (finite, >= 0) taken to 15 significant digits, then rounded half away from
/// zero at 10^-decimals. Exact decimal work on the digit string, no scaling by powers of ten.
RoundedDigits RoundDigits(double magnitude, int decimals) {
  // "d.dddddddddddddde+XXX": the exact binary value correctly rounded to 15 digits.
  const std::string text = ScientificText(magnitude, 14);
  RoundedDigits result;
  if (text.size() < 19) {
    return result;  // cannot happen for a finite value
  }
  // Slot 0 is a spare leading zero that takes a carry out of the first digit.
  result.digits[0] = '0';
  result.digits[1] = text[0];
  for (std::size_t i = 0; i < 14; ++i) {
    result.digits[i + 2] = text[i + 2];
  }
  int exponent = 0;
  const char* exponentText = text.data() + 17;  // after "d." + 14 digits + "e"
  if (*exponentText == '+') {
    ++exponentText;
  }
  std::from_chars(exponentText, text.data() + text.size(), exponent);
  result.topPower = exponent + 1;

  // Digits kept: those at powers >= -decimals; slot `keep` is the first one dropped.
  const int keep = result.topPower + decimals + 1;
  if (keep <= 0) {
    result.count = 0;
    return result;  // the first digit lies below the rounding position's half
  }
  result.count = std::min(keep, 16);
  if (keep < 16 && result.digits[static_cast<std::size_t>(keep)] >= '5') {
    int i = keep - 1;
    while (result.digits[static_cast<std::size_t>(i)] == '9') {
      result.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    ++result.digits[static_cast<std::size_t>(i)];  // slot 0 is '0', so i never goes below 0
  }
  for (int i = 0; i < result.count; ++i) {
    if (result.digits[static_cast<std::size_t>(i)] != '0') {
      result.isZero = false;
      break;
    }
  }
  return result;
}

Culture& CurrentStorage() {
  static Culture current;
  return current;
}

}  // namespace

Culture Culture::FromName(std::string_view requested, Log* log) {
  const std::string tag = NormaliseName(requested);
  Culture culture;
  if (IsInvariantName(tag)) {
    return culture;
  }
  std::string group;
  std::string decimal;
  if (!Platform::NumberSymbols(tag, group, decimal)) {
    if (log != nullptr) {
      log->Write("Culture: no locale data for \"" + std::string(requested) + "\", using the invariant culture");
    }
    return culture;
  }
  if (group.empty() || decimal.empty()) {
    if (log != nullptr) {
      log->Write("Culture: empty number symbols for \"" + tag + "\", using the invariant culture");
    }
    return culture;
  }
  culture.name = tag;
  culture.groupSeparator = std::move(group);
  culture.decimalSeparator = std::move(decimal);
  return culture;
}

Culture Culture::FromEnvironment(const char* overrideName, Log* log) {
  if (overrideName != nullptr && *overrideName != '\0') {
    return FromName(overrideName, log);
  }
  const std::string preferred = Platform::PreferredLocale();
  if (!preferred.empty()) {
    return FromName(preferred, log);
  }
  return Culture();
}

const Culture& Culture::Current() { return CurrentStorage(); }

void Culture::SetCurrent(Culture culture) { CurrentStorage() = std::move(culture); }

std::string Culture::FormatNumber(double value, int decimals) const {
  std::string text;
  AppendNumber(text, value, decimals);
  return text;
}

void Culture::AppendNumber(std::string& out, double value, int decimals) const {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-\u221E" : "\u221E";
    return;
  }
  decimals = std::clamp(decimals, 0, MaxDecimals);
  const RoundedDigits rounded = RoundDigits(std::fabs(value), decimals);
  const bool negative = std::signbit(value) && !rounded.isZero;

  // Integer digits: from the highest non-zero power down to 10^0, at least one.
  int topInteger = 0;
  for (int power = rounded.topPower; power > 0; --power) {
    if (rounded.DigitAt(power) != '0') {
      topInteger = power;
      break;
    }
  }
  const int integerDigits = topInteger + 1;
  const int groups = (integerDigits - 1) / 3;
  const std::size_t length = (negative ? 1U : 0U) + static_cast<std::size_t>(integerDigits) +
                             static_cast<std::size_t>(groups) * groupSeparator.size() +
                             (decimals > 0 ? decimalSeparator.size() + static_cast<std::size_t>(decimals) : 0U);

  const std::size_t start = out.size();
  out.resize(start + length);
  char* cursor = out.data() + start;
  if (negative) {
    *cursor++ = '-';
  }
  for (int power = topInteger; power >= 0; --power) {
    *cursor++ = rounded.DigitAt(power);
    if (power > 0 && power % 3 == 0) {
      cursor = std::copy(groupSeparator.begin(), groupSeparator.end(), cursor);
    }
  }
  if (decimals > 0) {
    cursor = std::copy(decimalSeparator.begin(), decimalSeparator.end(), cursor);
    for (int power = -1; power >= -decimals; --power) {
      *cursor++ = rounded.DigitAt(power);
    }
  }
}

}  // namespace Engine
