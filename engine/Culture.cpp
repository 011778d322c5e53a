#include "engine/Culture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

#include "engine/NumberChars.h"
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

/// A finite value >= 0 taken to 15 significant digits with halves away from zero: the digits
/// and the power of ten of the first one.
struct FifteenDigits {
  std::array<char, 15> digits{};
  int exponent = 0;
};

FifteenDigits RoundToFifteen(double magnitude) {
  // Seventeen correctly rounded digits "d.dddddddddddddddde+XXX" settle the fifteenth digit
  // unless the two after it read "50": then the exact value decides between a true half (up,
  // away from zero) and a value a hair below it (down).
  const std::string text = Platform::ScientificText(magnitude, 16);
  FifteenDigits result;
  if (text.size() < 21) {
    result.digits.fill('0');
    return result;  // cannot happen for a finite value
  }
  const auto digitAt = [](const char* t, int i) { return i == 0 ? t[0] : t[i + 1]; };  // skips the point
  const char* exponentText = text.data() + 19;  // after "d." + 16 digits + "e"
  if (*exponentText == '+') {
    ++exponentText;
  }
  std::from_chars(exponentText, text.data() + text.size(), result.exponent);
  for (int i = 0; i < 15; ++i) {
    result.digits[static_cast<std::size_t>(i)] = digitAt(text.data(), i);
  }
  bool up = digitAt(text.data(), 15) >= '5';
  if (digitAt(text.data(), 15) == '5' && digitAt(text.data(), 16) == '0') {
    // A double's exact decimal expansion has at most 767 significant digits.
    std::array<char, 800> exact{};
    const int n = std::snprintf(exact.data(), exact.size(), "%.766e", magnitude);
    up = n <= 17 || digitAt(exact.data(), 15) >= '5';
  }
  if (up) {
    int i = 14;
    while (i >= 0 && result.digits[static_cast<std::size_t>(i)] == '9') {
      result.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++result.digits[static_cast<std::size_t>(i)];
    } else {
      result.digits[0] = '1';  // 9.99...95 became 10.0...0
      ++result.exponent;
    }
  }
  return result;
}

/// `magnitude` (finite, >= 0) taken to 15 significant digits, then rounded half away from
/// zero at 10^-decimals. Exact decimal work on the digit string, no scaling by powers of ten.
RoundedDigits RoundDigits(double magnitude, int decimals) {
  const FifteenDigits fifteen = RoundToFifteen(magnitude);
  RoundedDigits result;
  // Slot 0 is a spare leading zero that takes a carry out of the first digit.
  result.digits[0] = '0';
  std::copy(fifteen.digits.begin(), fifteen.digits.end(), result.digits.begin() + 1);
  result.topPower = fifteen.exponent + 1;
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

std::string Culture::FormatGeneral(double value) const {
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-\u221E" : "\u221E";
  }
  if (value == 0) {
    return "0";
  }
  const FifteenDigits fifteen = RoundToFifteen(std::fabs(value));
  int count = 15;
  while (count > 1 && fifteen.digits[static_cast<std::size_t>(count - 1)] == '0') {
    --count;  // no trailing zeros
  }
  const std::string_view digits(fifteen.digits.data(), static_cast<std::size_t>(count));
  const int e = fifteen.exponent;
  std::string text;
  if (value < 0) {
    text += '-';
  }
  if (e >= 15 || e < -4) {
    // d[.ddd]E+XX: at least two exponent digits, always a sign.
    text += digits[0];
    if (count > 1) {
      text += decimalSeparator;
      text.append(digits.substr(1));
    }
    text += e < 0 ? "E-" : "E+";
    const int magnitude = e < 0 ? -e : e;
    if (magnitude < 10) {
      text += '0';
    }
    text += std::to_string(magnitude);
    return text;
  }
  if (e < 0) {
    text += '0';
    text += decimalSeparator;
    text.append(static_cast<std::size_t>(-e - 1), '0');
    text.append(digits);
    return text;
  }
  const auto integerDigits = static_cast<std::size_t>(e + 1);
  if (digits.size() <= integerDigits) {
    text.append(digits);
    text.append(integerDigits - digits.size(), '0');
  } else {
    text.append(digits.substr(0, integerDigits));
    text += decimalSeparator;
    text.append(digits.substr(integerDigits));
  }
  return text;
}

}  // namespace Engine
