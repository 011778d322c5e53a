#include "game/format/FormatNumbers.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Culture.h"
#include "game/format/ScientificNotation.h"

namespace {

using Engine::Culture;
using Vendrisk::FormatNumbers;
using Vendrisk::ScientificNotation;

/// The short-scale names of the ranks 1..101 (rank n is 10^(3n+3)), written out by hand.
const std::array<const char*, 102> RankNames = {
    "",  // no rank 0
    "million", "billion", "trillion", "quadrillion", "quintillion", "sextillion", "septillion",
    "octillion", "nonillion",
    "decillion", "undecillion", "duodecillion", "tredecillion", "quattuordecillion",
    "quinquadecillion", "sedecillion", "septendecillion", "octodecillion", "novendecillion",
    "vigintillion", "unvigintillion", "duovigintillion", "tresvigintillion", "quattuorvigintillion",
    "quinquavigintillion", "sesvigintillion", "septemvigintillion", "octovigintillion",
    "novemvigintillion",
    "trigintillion", "untrigintillion", "duotrigintillion", "trestrigintillion",
    "quattuortrigintillion", "quinquatrigintillion", "sestrigintillion", "septentrigintillion",
    "octotrigintillion", "noventrigintillion",
    "quadragintillion", "unquadragintillion", "duoquadragintillion", "tresquadragintillion",
    "quattuorquadragintillion", "quinquaquadragintillion", "sesquadragintillion",
    "septenquadragintillion", "octoquadragintillion", "novenquadragintillion",
    "quinquagintillion", "unquinquagintillion", "duoquinquagintillion", "tresquinquagintillion",
    "quattuorquinquagintillion", "quinquaquinquagintillion", "sesquinquagintillion",
    "septenquinquagintillion", "octoquinquagintillion", "novenquinquagintillion",
    "sexagintillion", "unsexagintillion", "duosexagintillion", "tresexagintillion",
    "quattuorsexagintillion", "quinquasexagintillion", "sesexagintillion", "septensexagintillion",
    "octosexagintillion", "novensexagintillion",
    "septuagintillion", "unseptuagintillion", "duoseptuagintillion", "treseptuagintillion",
    "quattuorseptuagintillion", "quinquaseptuagintillion", "seseptuagintillion",
    "septenseptuagintillion", "octoseptuagintillion", "novenseptuagintillion",
    "octogintillion", "unoctogintillion", "duooctogintillion", "tresoctogintillion",
    "quattuoroctogintillion", "quinquaoctogintillion", "sexoctogintillion", "septemoctogintillion",
    "octooctogintillion", "novemoctogintillion",
    "nonagintillion", "unnonagintillion", "duononagintillion", "trenonagintillion",
    "quattuornonagintillion", "quinquanonagintillion", "senonagintillion", "septenonagintillion",
    "octononagintillion", "novenonagintillion",
    "centillion", "uncentillion",
};

/// The double nearest to 10^power, as the literal "1e<power>" would give.
double PowerOfTen(int power) {
  char literal[16];
  std::snprintf(literal, sizeof literal, "1e%d", power);
  return std::strtod(literal, nullptr);
}

/// Sets the current culture for one test and puts the previous one back.
class FormatNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = Culture::Current();
    Culture::SetCurrent(Culture());  // comma groups, full-stop decimals
  }
  void TearDown() override { Culture::SetCurrent(saved); }
  Culture saved;
};

struct TextCase {
  const char* culture;
  double value;
  const char* expected;
};

TEST_F(FormatNumbersTest, LongNumberTextOfTheEdgeCases) {
  const std::vector<TextCase> cases = {
      {"en-US", 0, "0.00"},
      {"en-US", 999, "999.00"},
      {"en-US", 1000, "1,000.00"},
      {"en-US", 999999, "999,999.00"},
      {"en-US", 999999.999, "1,000,000.00"},
      {"en-US", 1000000, "1.00 million"},
      {"en-US", 1234567, "1.23 million"},
      {"en-US", 999999999, "999.99 million"},
      {"en-US", 1000000000, "1.00 billion"},
      {"en-US", 12345678901, "12.35 billion"},
      {"en-US", 1e33, "1.00 decillion"},
      {"en-US", 1e93, "1.00 trigintillion"},
      {"en-US", 2e96, "2.00 untrigintillion"},
      {"en-US", 1e303, "1.00 centillion"},
      {"en-US", DBL_MAX, "179.77 uncentillion"},
      // Halves at the second decimal after the 15-digit step.
      {"en-US", 0.125, "0.13"},
      {"en-US", 1.005, "1.01"},
      {"en-US", 2.675, "2.68"},
      {"en-US", 1234.565, "1,234.57"},
      // Below one million everything is plain "N2", negative amounts too.
      {"en-US", -5, "-5.00"},
      {"en-US", -1234567.891, "-1,234,567.89"},
      {"en-US", -0.001, "0.00"},
      // The fraction cap: 45.999... shows 45.99, and 1.2349e6 still rounds to 1.23.
      {"en-US", 45.9999e12, "45.99 trillion"},
      {"en-US", 1234900, "1.23 million"},
      {"en-US", 1235000, "1.24 million"},
      // Comma-decimal cultures.
      {"es-ES", 1234567, "1,23 million"},
      {"es-ES", 1000, "1.000,00"},
      {"es-ES", 999999.999, "1.000.000,00"},
      {"de-DE", 1234567, "1,23 million"},
      {"de-DE", 1000, "1.000,00"},
      {"de-DE", 4.56e46, "45,60 quattuordecillion"},
  };
  for (const TextCase& c : cases) {
    Culture::SetCurrent(Culture::FromName(c.culture));
    EXPECT_EQ(FormatNumbers::GetNumberWithText(c.value), c.expected) << c.culture << " " << c.value;
  }
}

struct NameCase {
  int rank;
  int fromPower;
  const char* name;
};

TEST_F(FormatNumbersTest, NamesOfSelectedRanks) {
  const std::vector<NameCase> cases = {
      {1, 6, "million"},
      {2, 9, "billion"},
      {9, 30, "nonillion"},
      {10, 33, "decillion"},
      {13, 42, "tredecillion"},
      {16, 51, "sedecillion"},
      {17, 54, "septendecillion"},
      {19, 60, "novendecillion"},
      {20, 63, "vigintillion"},
      {23, 72, "tresvigintillion"},
      {26, 81, "sesvigintillion"},
      {27, 84, "septemvigintillion"},
      {30, 93, "trigintillion"},
      {33, 102, "trestrigintillion"},
      {37, 114, "septentrigintillion"},
      {63, 192, "tresexagintillion"},
      {86, 261, "sexoctogintillion"},
      {87, 264, "septemoctogintillion"},
      {97, 294, "septenonagintillion"},
      {99, 300, "novenonagintillion"},
      {100, 303, "centillion"},
      {101, 306, "uncentillion"},
  };
  for (const NameCase& c : cases) {
    ASSERT_EQ(c.fromPower, 3 * c.rank + 3);
    EXPECT_EQ(FormatNumbers::GetNumberWithText(PowerOfTen(c.fromPower)), std::string("1.00 ") + c.name)
        << "rank " << c.rank;
  }
}

TEST_F(FormatNumbersTest, EveryRankFromItsFirstPowerOfTenToItsLast) {
  for (int rank = 1; rank <= 101; ++rank) {
    const int power = 3 * rank + 3;
    const std::string name = RankNames[static_cast<std::size_t>(rank)];
    EXPECT_EQ(FormatNumbers::GetNumberWithText(PowerOfTen(power)), "1.00 " + name);
    EXPECT_EQ(FormatNumbers::GetNumberWithText(PowerOfTen(power + 1)), "10.00 " + name);
    EXPECT_EQ(FormatNumbers::GetNumberWithText(PowerOfTen(power + 2)), "100.00 " + name);
    // Just under the next power of a thousand the fraction cap holds the text at 999.99
    // (the last rank has no next power: 10^309 is beyond the largest double).
    if (rank < 101) {
      EXPECT_EQ(FormatNumbers::GetNumberWithText(999.999999 * PowerOfTen(power)), "999.99 " + name);
    }
  }
}

TEST_F(FormatNumbersTest, JustBelowAPowerOfAThousand) {
  // One step below one million is still below one million: plain "N2", rounded up.
  EXPECT_EQ(FormatNumbers::GetNumberWithText(std::nextafter(1e6, 0.0)), "1,000,000.00");
  // From 10^9 on, one step below 10^k has a base-10 logarithm that rounds to k itself, and
  // 0.1^k (0.1 is stored a little above one tenth) outweighs the one-step deficit, so the
  // text is that of 10^k: "1.00" of the new rank, not "999.99" of the one before.
  for (int rank = 2; rank <= 101; ++rank) {
    const double below = std::nextafter(PowerOfTen(3 * rank + 3), 0.0);
    EXPECT_EQ(FormatNumbers::GetNumberWithText(below), std::string("1.00 ") + RankNames[static_cast<std::size_t>(rank)])
        << "rank " << rank;
  }
  // A relative step of 1e-12 below is far enough for the logarithm to fall under k.
  for (int rank = 2; rank <= 101; ++rank) {
    const double below = PowerOfTen(3 * rank + 3) * (1.0 - 1e-12);
    EXPECT_EQ(FormatNumbers::GetNumberWithText(below),
              std::string("999.99 ") + RankNames[static_cast<std::size_t>(rank - 1)])
        << "rank " << rank;
  }
}

TEST_F(FormatNumbersTest, InfinitiesAndNaNNeverReachTheTables) {
  EXPECT_EQ(FormatNumbers::GetNumberWithText(HUGE_VAL), "\u221E");
  EXPECT_EQ(FormatNumbers::GetNumberWithText(-HUGE_VAL), "-\u221E");
  EXPECT_EQ(FormatNumbers::GetNumberWithText(std::nan("")), "?");
  EXPECT_EQ(FormatNumbers::GetNumberWithText(-std::nan("")), "?");
  EXPECT_EQ(FormatNumbers::GetNumberWithText(-DBL_MAX).substr(0, 5), "-179,");
}

TEST_F(FormatNumbersTest, NumberWithDecimals) {
  EXPECT_EQ(FormatNumbers::GetNumberWithDecimals(1234.5, 1, true), "1,234.5%");
  EXPECT_EQ(FormatNumbers::GetNumberWithDecimals(1234.5, 1, false), "1,234.5");
  EXPECT_EQ(FormatNumbers::GetNumberWithDecimals(1234.5, 0, false), "1,235");
  EXPECT_EQ(FormatNumbers::GetNumberWithDecimals(2e6, 3, true), "2,000,000.000%");
  Culture::SetCurrent(Culture::FromName("es-ES"));
  EXPECT_EQ(FormatNumbers::GetNumberWithDecimals(37.5, 2, false), "37,50");
  EXPECT_EQ(FormatNumbers::GetNumberWithDecimals(100, 2, false), "100,00");
  EXPECT_EQ(FormatNumbers::GetNumberWithDecimals(1234.5, 1, true), "1.234,5%");
}

TEST(ScientificNotationTest, ExponentAndSignificand) {
  const ScientificNotation value = ScientificNotation::FromDouble(1234567);
  EXPECT_EQ(value.exponent, 6);
  EXPECT_NEAR(value.significand, 1.234567, 1e-12);
  EXPECT_EQ(ScientificNotation::FromDouble(DBL_MAX).exponent, 308);
  EXPECT_EQ(ScientificNotation::FromDouble(9.99).exponent, 0);
  // Every exact power of ten gets a significand of 1 or just above, never just below:
  // the power of 0.1 is computed, not a division by the power of ten.
  for (int power = 0; power <= 308; ++power) {
    const ScientificNotation notation = ScientificNotation::FromDouble(PowerOfTen(power));
    EXPECT_EQ(notation.exponent, power);
    EXPECT_GE(notation.significand, 1.0) << power;
    EXPECT_LT(notation.significand, 1.0 + 1e-13) << power;
  }
  EXPECT_GT(ScientificNotation::FromDouble(1e300).significand, 1.0);
}

TEST(ScientificNotationTest, InputsWithoutAnExponentStayAsTheyAre) {
  for (const double input : {0.5, 0.0, -3.0, HUGE_VAL, -HUGE_VAL}) {
    const ScientificNotation notation = ScientificNotation::FromDouble(input);
    EXPECT_EQ(notation.exponent, 0) << input;
    EXPECT_EQ(notation.significand, input) << input;
  }
  EXPECT_TRUE(std::isnan(ScientificNotation::FromDouble(std::nan("")).significand));
}

}  // namespace
