#include "game/format/FormatNumbers.h"

#include <cmath>
#include <cstdint>

#include "engine/Culture.h"
#include "game/format/ScientificNotation.h"

namespace Vendrisk {

namespace {

constexpr double OneMillion = 1000000.0;
/// Highest rank a finite double reaches (about 1.8e308, uncentillion).
constexpr unsigned MaxRank = 101;
/// Longest name part: "quattuor" + marker + "quinquaginta" + "quadringenti" = 33 letters.
constexpr std::size_t NamePartCapacity = 40;

/// The marker letter between the units and the tens of a composed name, or 0 for none.
char Marker(unsigned units, unsigned tensDigit) {
  if (units == 7 || units == 9) {
    if (tensDigit == 2 || tensDigit == 8) {
      return 'm';
    }
    if (tensDigit >= 1 && tensDigit <= 7) {
      return 'n';
    }
    return 0;
  }
  if (units == 3 || units == 6) {
    if (tensDigit >= 2 && tensDigit <= 5) {
      return 's';
    }
    if (tensDigit == 8) {
      return units == 3 ? 's' : 'x';
    }
  }
  return 0;
}

}  // namespace

std::string FormatNumbers::GetNumberWithText(double numberToConvert) {
  const Engine::Culture& culture = Engine::Culture::Current();
  if (std::isnan(numberToConvert)) {
    return "?";  // an amount that is no number: a player reads "unknown"
  }
  if (numberToConvert < OneMillion) {
    return culture.FormatNumber(numberToConvert, formatDecimals);  // also "-∞"
  }
  if (std::isinf(numberToConvert)) {
    return "\u221E";
  }

  const ScientificNotation notation = ScientificNotation::FromDouble(numberToConvert);
  unsigned rank = notation.exponent / 3U - 1U;
  // log10 of a value of at least one million is at least 6, and of a finite double at most
  // 308; the clamp only keeps the tables safe should a platform's log10 say otherwise.
  if (rank < 1U) {
    rank = 1U;
  } else if (rank > MaxRank) {
    rank = MaxRank;
  }

  // Name part, e.g. "septe" + "m" + "viginti" for rank 27.
  std::array<char, NamePartCapacity> namePart{};
  std::size_t nameLength = 0;
  const auto append = [&](std::string_view piece) {
    for (const char letter : piece) {
      namePart[nameLength++] = letter;
    }
  };
  if (rank <= 9U) {
    append(latin[rank - 1U]);
  } else {
    const unsigned units = rank % 10U;
    const unsigned tensDigit = (rank / 10U) % 10U;
    const unsigned hundredsDigit = rank / 100U;
    if (units != 0U) {
      append(ones[units - 1U]);
    }
    if (const char marker = Marker(units, tensDigit); marker != 0) {
      namePart[nameLength++] = marker;
    }
    if (tensDigit != 0U) {
      append(tens[tensDigit - 1U]);
    }
    if (hundredsDigit != 0U) {
      append(hundreds[hundredsDigit - 1U]);
    }
  }
  if (namePart[nameLength - 1U] == 'a') {
    namePart[nameLength - 1U] = 'i';
  }

  // Shown value: the fraction is capped at 0.99 so that rounding never reaches 1000.
  double shown = notation.significand * std::pow(10.0, static_cast<double>(notation.exponent % 3U));
  const double whole = std::trunc(shown);
  if (shown - whole > maxFractional) {
    shown = whole + maxFractional;
  }

  std::string text;
  culture.AppendNumber(text, shown, formatDecimals);
  constexpr std::string_view suffix = "llion";
  text.reserve(text.size() + 1U + nameLength + suffix.size());
  text += ' ';
  text.append(namePart.data(), nameLength);
  text += suffix;
  return text;
}

std::string FormatNumbers::GetNumberWithDecimals(double quantity, int numberOfDecimals, bool showPercentSymbol) {
  std::string text;
  Engine::Culture::Current().AppendNumber(text, quantity, numberOfDecimals);
  if (showPercentSymbol) {
    text += '%';
  }
  return text;
}

}  // namespace Vendrisk
