/*
 * Writes doubles as the shortest text that reads back exactly, and parses such text. ShortestText
 * asks for more and more scientific digits, tests each try with strtod, then lays the digits out
 * in fixed or scientific form. ParseDouble matches the pattern itself and gives strtod only the
 * matched characters.
 */
#include "engine/NumberChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Platform.h"

namespace Engine {

std::string PrintedScientificText(double value, int precision) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%.*e", precision < 0 ? 0 : precision, value);
  // snprintf returns the length it needed, which can exceed the buffer; then the 63 characters
  // that fit before the terminator are kept.
  return n > 0 ? std::string(text, static_cast<std::size_t>(n < 64 ? n : 63)) : std::string();
}

namespace {

/// `digits` (no point) read as d.ddd * 10^exponent, plus `step` (+1 or -1) in the last digit.
void StepLastDigit(std::string& digits, int& exponent, int step) {
  std::size_t i = digits.size();
  // Carries or borrows from the right: "199" plus one becomes "200". When every digit carried, the
  // last i-- wraps i round, which the test below the loop relies on.
  while (i-- > 0) {
    if (step > 0 && digits[i] == '9') {
      digits[i] = '0';
    } else if (step < 0 && digits[i] == '0') {
      digits[i] = '9';
    } else {
      digits[i] = static_cast<char>(digits[i] + step);
      break;
    }
  }
  if (step > 0 && i == static_cast<std::size_t>(-1)) {  // 999 + 1 = 1000: one more power
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++exponent;
  } else if (step < 0 && digits[0] == '0') {  // 100 - 1 = 099: one power less
    // The digit count stays the same: "100" less one is "099", then "999" with the exponent one
    // lower. A single "1" becomes "9" in the same way.
    digits.erase(digits.begin());
    digits.push_back('9');
    --exponent;
  }
}

std::string ScientificOf(bool negative, const std::string& digits, int exponent) {
  std::string text = negative ? "-" : "";
  text += digits[0];
  if (digits.size() > 1) text += "." + digits.substr(1);
  char power[16];
  // The exponent has a sign and at least two digits, as in "e-07"; ShortestText counts these
  // characters when it compares lengths.
  std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  return text + power;
}

}  // namespace

std::string ShortestText(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";

  // The fewest significant digits that read back as the same value: the correctly rounded
  // ones, or at a power of two (where the gap below is half the gap above) their neighbour.
  const bool negative = std::signbit(value);
  std::string digits;
  int exponent = 0;
  // Precision counts the digits after the first, so the search starts with one digit. Seventeen
  // significant digits identify any double, so correctly rounded text matches by precision 16.
  for (int precision = 0; precision <= 17; ++precision) {
    const std::string sci = Platform::ScientificText(value, precision);
    const std::size_t e = sci.find('e');
    digits.clear();
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
      if (sci[i] != '.') digits += sci[i];
    }
    exponent = std::atoi(sci.c_str() + e + 1);
    if (std::strtod(sci.c_str(), nullptr) == value) break;
    bool found = false;
    for (int step : {1, -1}) {
      std::string d = digits;
      int x = exponent;
      StepLastDigit(d, x, step);
      if (std::strtod(ScientificOf(negative, d, x).c_str(), nullptr) == value) {
        digits = d;
        exponent = x;
        found = true;
        break;
      }
    }
    if (found) break;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());

  // Fixed notation of the same digits; an integer is written with all its exact digits.
  std::string fixed;
  // For digits "25" and exponent -7 this gives "0.00000025", six zeros after the point; "12345"
  // with exponent 2 takes the last branch and gives "123.45".
  if (exponent < 0) {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (exponent >= count - 1) {
    fixed = digits + std::string(static_cast<std::size_t>(exponent - (count - 1)), '0');
  } else {
    fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
            digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  const std::string scientific = ScientificOf(false, digits, exponent);
  // The sign is left out of both lengths. 100000 gives "1e+05", five characters against six; 10000
  // is a tie at five and stays fixed.
  if (scientific.size() < fixed.size()) return negative ? "-" + scientific : scientific;
  if (exponent >= count - 1) {
    char exact[400];
    // Zero padding would only approximate a large integer: 2 to the 70th must end in 303424, not
    // 300000. The largest double has 309 digits, so the buffer holds it with its sign.
    std::snprintf(exact, sizeof exact, "%.0f", value);
    return exact;
  }
  return negative ? "-" + fixed : fixed;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool MatchWord(const char* p, const char* last, const char* word) {
  for (; *word; ++p, ++word) {
    // Setting bit 0x20 lowers an ASCII letter, so `word` must be in lower case. The end is tested
    // before the character is read.
    if (p == last || (*p | 0x20) != *word) return false;
  }
  return true;
}

}  // namespace

ParseResult ParseDouble(const char* first, const char* last, double& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  if (MatchWord(p, last, "inf")) {
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return {MatchWord(p, last, "infinity") ? p + 8 : p + 3, std::errc()};
  }
  if (MatchWord(p, last, "nan")) {
    value = negative ? -std::nan("") : std::nan("");
    return {p + 3, std::errc()};
  }
  const char* digitsStart = p;
  std::size_t mantissaDigits = 0;
  while (p != last && IsDigit(*p)) ++p, ++mantissaDigits;
  if (p != last && *p == '.') {
    ++p;
    while (p != last && IsDigit(*p)) ++p, ++mantissaDigits;
  }
  // Digits on both sides of the point count together: "5." and ".5" are numbers, "." and "-" are
  // not.
  if (mantissaDigits == 0) return {first, std::errc::invalid_argument};
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    // An exponent is taken only when it has a digit: "2e+" reads as 2 and the result points at the
    // "e".
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q)) ++q;
      p = q;
    }
  }
  // strtod reads the same pattern; a copy ends it where the match ended.
  const std::string text(digitsStart, p);
  errno = 0;
  const double magnitude = std::strtod(text.c_str(), nullptr);
  // ERANGE can also come with a tiny result that is not zero, which is accepted; only overflow to
  // infinity and underflow to zero are refused.
  if (errno == ERANGE && (std::isinf(magnitude) || magnitude == 0)) return {p, std::errc::result_out_of_range};
  value = negative ? -magnitude : magnitude;
  return {p, std::errc()};
}

}  // namespace Engine
