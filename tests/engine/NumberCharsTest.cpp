/*
 * Compares the engine's number conversions with std::to_chars and std::from_chars. Values()
 * supplies the doubles for the writing side, with StdShortest and StdScientific giving the
 * reference texts, while parsing runs over a list of regular and malformed texts. The random
 * values come from a fixed seed, so a mismatch can be reproduced.
 */
#include "engine/NumberChars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/Platform.h"

// The stand-ins against the standard library they stand in for (the native library has both).
namespace {

using Engine::ParseDouble;
using Engine::PrintedScientificText;
using Engine::Platform::ScientificText;
using Engine::ShortestText;

std::string StdShortest(double v) {
  char buffer[64];
  // to_chars writes no terminating null, so the string is cut at the returned pointer.
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

std::string StdScientific(double v, int precision) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, precision).ptr);
}

/// Hand-picked values: both notations and their tie, powers of two (uneven rounding gaps),
/// the ends of the range, halfway cases of the scientific rounding.
std::vector<double> Values() {
  std::vector<double> v = {0.1, 0.3, 1.5, 100, 1e15, 1e16, 123456789012345680.0, 1e21, 1e22, 1e23,
                           0.001, 1.5e-7, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                           4.35, 0.125, 1234.5, 9.999999999999999e22, 45.6e45, 2.5, 1e-5, 123e-20};
  // Starts at 2^-1074, the smallest positive double, and climbs in steps of seven to 2^1019.
  for (int e = -1074; e <= 1023; e += 7) v.push_back(std::ldexp(1.0, e));
  std::mt19937_64 rng(15);
  for (int i = 0; i < 20000; ++i) {
    // Random bits spread the values over all exponents, which an even spread over the number line
    // would not; infinities and NaNs are dropped.
    const double d = std::bit_cast<double>(rng());
    if (std::isfinite(d)) v.push_back(d);
  }
  std::uniform_real_distribution<double> small(0, 1e6);
  for (int i = 0; i < 5000; ++i) v.push_back(std::round(small(rng) * 100) / 100);
  return v;
}

TEST(NumberCharsTest, ShortestAndScientificTextsMatchTheStandardLibrary) {
  int mismatches = 0;
  for (double v : Values()) {
    for (double s : {v, -v}) {
      // The count goes up only when the texts differ, and only the first nine differences are
      // printed; the total is checked at the end.
      if (ShortestText(s) != StdShortest(s) && ++mismatches < 10) ADD_FAILURE() << ShortestText(s) << " vs " << StdShortest(s);
      for (int p : {0, 3, 14, 16}) {
        if (ScientificText(s, p) != StdScientific(s, p) && ++mismatches < 10)
          ADD_FAILURE() << ScientificText(s, p) << " vs " << StdScientific(s, p);
        if (PrintedScientificText(s, p) != StdScientific(s, p) && ++mismatches < 10)
          ADD_FAILURE() << PrintedScientificText(s, p) << " vs " << StdScientific(s, p);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(ShortestText(0.0), "0");
  EXPECT_EQ(ShortestText(-0.0), "-0");
  EXPECT_EQ(ShortestText(std::numeric_limits<double>::infinity()), "inf");
}

TEST(NumberCharsTest, ParseDoubleReadsWhatFromCharsReads) {
  const char* texts[] = {"0", "-0", "1.5", "60", "1e3", "1E-3", ".5", "5.", "-.5", "1e", "1e+", "2e+2x", "12abc",
                         "+1", " 1", "", "-", ".", "e5", "inf", "-infinity", "nan", "1e400", "-1e400", "1e-400",
                         "0.000000000000000000000000000001", "179769313486231570000000000000000000000000000000000"};
  for (const std::string text : texts) {
    // Both start at 7, a value that shows below whether a failed parse left its output alone.
    double mine = 7, theirs = 7;
    const auto a = ParseDouble(text.data(), text.data() + text.size(), mine);
    const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
    EXPECT_EQ(a.ec, b.ec) << text;
    // The end position matters as much as the value: "12abc" stops after two characters, and "1e+"
    // reads as 1 with "e+" left over.
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
    if (b.ec == std::errc() && !std::isnan(theirs)) {
      // Compared as bits because == would not tell -0 from 0. NaN is left out above, as its bits
      // may differ.
      EXPECT_EQ(std::bit_cast<uint64_t>(mine), std::bit_cast<uint64_t>(theirs)) << text;
    }
    if (b.ec != std::errc()) {
      EXPECT_EQ(mine, 7) << text;
    }
  }
}

TEST(NumberCharsTest, BitCastKeepsEveryBit) {
  EXPECT_EQ(Engine::BitCast<uint64_t>(-0.0), 0x8000000000000000u);
  EXPECT_EQ(Engine::BitCast<uint32_t>(1.0f), 0x3F800000u);
  // A NaN with extra bits set has to survive the trip through double and back unchanged.
  EXPECT_EQ(Engine::BitCast<uint64_t>(Engine::BitCast<double>(uint64_t{0x7FF4000000000123})), 0x7FF4000000000123u);
}

}  // namespace
