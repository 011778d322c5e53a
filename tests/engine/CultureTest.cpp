/*
 * Pins down how a culture is chosen and how it turns doubles into text. A name reaches
 * Culture::FromName directly, or FromEnvironment picks it from an override and the locale
 * variables; the separators found that way then go into FormatNumber, AppendNumber and
 * FormatGeneral. Most number cases are tables of value and expected text on the invariant culture,
 * which keeps rounding apart from separators. Tests that change the environment or the
 * process-wide current culture use a fixture that puts both back.
 */
#include "engine/Culture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace {

using Engine::Culture;

/// `digits` grouped by threes with `group`, as a reader would write them by hand.
std::string Grouped(const std::string& digits, const std::string& group) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before digit i when the digits left, i included, are a multiple of three:
    // in 1234 that is i = 1, with three left. Without i > 0, 123 would come out with a leading
    // separator.
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      out += group;
    }
    out += digits[i];
  }
  return out;
}

struct SeparatorCase {
  const char* name;
  const char* group;
  const char* decimal;
};

TEST(CultureTest, SeparatorsComeFromLocaleData) {
  const std::vector<SeparatorCase> cases = {
      {"es-ES", ".", ","},
      {"es_ES", ".", ","},
      {"de_DE.UTF-8", ".", ","},
      {"de_DE.UTF-8@euro", ".", ","},
      {"en-US", ",", "."},
      {"en_GB.UTF-8", ",", "."},
      {"fr-FR", "\u202F", ","},
      {"pt-BR", ".", ","},
      {"C", ",", "."},
      {"POSIX", ",", "."},
      {"C.UTF-8", ",", "."},
      {"", ",", "."},
  };
  for (const SeparatorCase& c : cases) {
    // The encoding and the @ modifier play no part in the lookup, and both _ and - are accepted
    // between language and region. C, POSIX and the empty name give the invariant separators.
    const Culture culture = Culture::FromName(c.name);
    EXPECT_EQ(culture.GroupSeparator(), c.group) << c.name;
    EXPECT_EQ(culture.DecimalSeparator(), c.decimal) << c.name;
  }
  // Name() gives the normalised form, with a hyphen and no encoding. The invariant culture is
  // known by its empty name, which the tests below rely on.
  EXPECT_EQ(Culture::FromName("de_DE.UTF-8").Name(), "de-DE");
  EXPECT_EQ(Culture::FromName("C.UTF-8").Name(), "");
}

TEST(CultureTest, UnknownNamesFallBackToInvariantWithALogLine) {
  for (const char* name : {"xx-YY", "zz_ZZ.UTF-8", "!!not a locale!!", "-", "en-US-x-", "12345"}) {
    // A fresh log for each name, so the count of one line below belongs to that name alone.
    Engine::Log log;
    log.SetEcho(false);
    const Culture culture = Culture::FromName(name, &log);
    EXPECT_EQ(culture.Name(), "") << name;
    EXPECT_EQ(culture.GroupSeparator(), ",") << name;
    EXPECT_EQ(culture.DecimalSeparator(), ".") << name;
    EXPECT_EQ(log.Lines().size(), 1U) << name;
  }
  // Without a log the fallback is the same, silently.
  EXPECT_EQ(Culture::FromName("xx-YY").DecimalSeparator(), ".");
}

/// Saves and restores the locale variables and the current culture around each test.
class CultureEnvironmentTest : public ::testing::Test {
 protected:
  // Leaves the three variables unset, so a test sees only what it sets itself, whatever the locale
  // of the machine.
  void SetUp() override {
    for (const char* variable : Variables) {
      const char* value = std::getenv(variable);
      // The value is copied before unsetenv, as the pointer from getenv need not stay valid once
      // the environment changes. nullopt keeps "was not set" apart from "was set to an empty
      // text", so TearDown can restore either.
      saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(variable);
    }
    savedCulture = Culture::Current();
  }
  void TearDown() override {
    // SetUp pushed the values in the order of Variables, so index i names the same variable in
    // both.
    for (std::size_t i = 0; i < saved.size(); ++i) {
      if (saved[i]) {
        setenv(Variables[i], saved[i]->c_str(), 1);
      } else {
        unsetenv(Variables[i]);
      }
    }
    Culture::SetCurrent(savedCulture);
  }
  // A further variable that affects the choice of culture has to be listed here, or the machine's
  // own value would leak into the tests.
  static constexpr const char* Variables[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  std::vector<std::optional<std::string>> saved;
  Culture savedCulture;
};

// Each step sets a stronger source and leaves the weaker ones in place, so every new name shows
// which one wins: LANG, then LC_NUMERIC, then LC_ALL, then the override.
TEST_F(CultureEnvironmentTest, OverrideThenLcAllThenLcNumericThenLang) {
  setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(Culture::FromEnvironment(nullptr).Name(), "fr-FR");
  setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
  EXPECT_EQ(Culture::FromEnvironment(nullptr).Name(), "de-DE");
  setenv("LC_ALL", "es_ES.UTF-8", 1);
  EXPECT_EQ(Culture::FromEnvironment(nullptr).Name(), "es-ES");
  EXPECT_EQ(Culture::FromEnvironment("en-US").Name(), "en-US");
  // An empty override or an empty variable counts as not set.
  EXPECT_EQ(Culture::FromEnvironment("").Name(), "es-ES");
  setenv("LC_ALL", "", 1);
  EXPECT_EQ(Culture::FromEnvironment(nullptr).Name(), "de-DE");
}

TEST_F(CultureEnvironmentTest, CLocaleOrNothingIsInvariant) {
  // SetUp has cleared all three variables, so this is the case of nothing set.
  EXPECT_EQ(Culture::FromEnvironment(nullptr).Name(), "");
  setenv("LANG", "C.UTF-8", 1);
  const Culture culture = Culture::FromEnvironment(nullptr);
  EXPECT_EQ(culture.Name(), "");
  EXPECT_EQ(culture.FormatNumber(1234567.5, 2), "1,234,567.50");
  // LC_ALL=C wins over a real LANG.
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LC_ALL", "C", 1);
  // The point shows that C ended the search. Unlike an empty value it does not pass on to LANG,
  // where de_DE would give a comma.
  EXPECT_EQ(Culture::FromEnvironment(nullptr).DecimalSeparator(), ".");
}

TEST_F(CultureEnvironmentTest, CurrentIsProcessWide) {
  Culture::SetCurrent(Culture::FromName("es-ES"));
  EXPECT_EQ(Culture::Current().Name(), "es-ES");
  EXPECT_EQ(Culture::Current().FormatNumber(1000, 2), "1.000,00");
  Culture::SetCurrent(Culture());
  EXPECT_EQ(Culture::Current().FormatNumber(1000, 2), "1,000.00");
}

struct FormatCase {
  double value;
  int decimals;
  const char* expected;
};

// Rounding takes two steps. 1.005 is stored as 1.00499999999999989..., which fifteen digits turn
// into 1.00500000000000, and the half then goes up to 1.01; rounding the stored value straight to
// two decimals would give 1.00. The sign is settled after rounding: -0.005 becomes -0.01, but
// -0.001 becomes a plain 0.00.
TEST(CultureTest, FormatNumberRoundsFifteenDigitsThenHalfAwayFromZero) {
  const Culture invariant;
  const std::vector<FormatCase> cases = {
      {0, 2, "0.00"},
      {999, 2, "999.00"},
      {1000, 2, "1,000.00"},
      {1234.5, 2, "1,234.50"},
      {999999, 2, "999,999.00"},
      {999999.999, 2, "1,000,000.00"},
      {1234567.891, 2, "1,234,567.89"},
      // Halves after the 15-digit step: the binary values lie just below the half.
      {0.125, 2, "0.13"},
      {1.005, 2, "1.01"},
      {2.675, 2, "2.68"},
      {1234.565, 2, "1,234.57"},
      {9.995, 2, "10.00"},
      {0.5, 0, "1"},
      {1.5, 0, "2"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {999.5, 0, "1,000"},
      {0.0049, 2, "0.00"},
      {0.005, 2, "0.01"},
      {0.009, 2, "0.01"},
      // Negative values, and no "-0.00" for what rounds to zero.
      {-5, 2, "-5.00"},
      {-1234.5, 1, "-1,234.5"},
      {-1234567, 2, "-1,234,567.00"},
      {-0.005, 2, "-0.01"},
      {-0.001, 2, "0.00"},
      {-0.0, 2, "0.00"},
      {-1e-300, 0, "0"},
      // Tiny values and many decimals.
      {1e-300, 2, "0.00"},
      {DBL_TRUE_MIN, 2, "0.00"},
      {0.00000123, 7, "0.0000012"},
      {0.00000125, 7, "0.0000013"},
      {0.1, 20, "0.10000000000000000000"},
      {1.0 / 3.0, 17, "0.33333333333333300"},
      // Digits beyond the fifteenth become zeros.
      {123456789012345678.0, 2, "123,456,789,012,346,000.00"},
      {9007199254740993.0, 0, "9,007,199,254,740,990"},
      // Decimal counts outside 0..99 are clamped.
      {12.5, -3, "13"},
      {100, 0, "100"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(invariant.FormatNumber(c.value, c.decimals), c.expected) << c.value << " N" << c.decimals;
  }
  // 150 decimals are cut to MaxDecimals. 1.25 fills the first two, so MaxDecimals - 2 zeros
  // follow.
  EXPECT_EQ(invariant.FormatNumber(1.25, 150), "1.25" + std::string(Culture::MaxDecimals - 2, '0'));
}

// The fifteenth digit is rounded half away from zero on the exact binary value: a true half
// goes up even where half-to-even would keep an even digit, and a value whose seventeen-digit
// text reads "...50" decides by its exact digits.
TEST(CultureTest, FifteenDigitStepRoundsTrueHalvesAwayFromZero) {
  // For example, 368772669385408.5 is exact in binary, so its sixteenth digit is a true half:
  // half-to-even would keep the 8, while away from zero gives 9.
  const Culture invariant;
  const std::vector<FormatCase> cases = {
      {-1000000000000005.0, 2, "-1,000,000,000,000,010.00"},
      {1000000000000005.0, 0, "1,000,000,000,000,010"},
      {123456789012344.5, 0, "123,456,789,012,345"},
      {368772669385408.5, 0, "368,772,669,385,409"},
      {12345678901234.25, 2, "12,345,678,901,234.30"},
      // Seventeen digits "2.1833164964739850e+11", exactly 218331649647.398498535...: down.
      {218331649647.3985, 3, "218,331,649,647.398"},
      // Seventeen digits "1.3988157491747850e-03", exactly 0.00139881574917478501...: up.
      {0.001398815749174785, 17, "0.00139881574917479"},
      // A carry through all fifteen digits adds a digit.
      {999999999999999.5, 0, "1,000,000,000,000,000"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(invariant.FormatNumber(c.value, c.decimals), c.expected) << c.value << " N" << c.decimals;
  }
}

// The culture name goes through FromName, so an empty one means the invariant culture.
struct GeneralCase {
  const char* culture;
  double value;
  const char* expected;
};

// The platform's default text of a double: 15 digits, no trailing zeros, exponent from 10^15
// up and below 10^-4.
TEST(CultureTest, GeneralTextOfADouble) {
  // The notation is chosen after rounding to fifteen digits: 999999999999999 stays plain, but
  // 999999999999999.5 rounds up to 10^15 and gets an exponent. The same rounding makes 0.1 + 0.2
  // read 0.3. The culture changes only the decimal separator here; digits are not grouped, as
  // 1234567,25 shows, and the exponent has at least two digits.
  const std::vector<GeneralCase> cases = {
      {"", 0, "0"},
      {"", -0.0, "0"},
      {"", 12, "12"},
      {"", -5, "-5"},
      {"", 999999999999999, "999999999999999"},
      {"", 1e15, "1E+15"},
      {"", 1234567890123456, "1.23456789012346E+15"},
      {"", -1234567890123456, "-1.23456789012346E+15"},
      {"", 999999999999999.5, "1E+15"},
      {"", 1e20, "1E+20"},
      {"", 1e300, "1E+300"},
      {"", DBL_MAX, "1.79769313486232E+308"},
      {"", DBL_TRUE_MIN, "4.94065645841247E-324"},
      {"", 1.5, "1.5"},
      {"", 0.1 + 0.2, "0.3"},
      {"", 1.0 / 3.0, "0.333333333333333"},
      {"", 0.0001, "0.0001"},
      {"", 0.00001, "1E-05"},
      {"", 0.000012345, "1.2345E-05"},
      {"", 123456789012344.5, "123456789012345"},
      {"", 12345678901234.25, "12345678901234.3"},
      {"", 218331649647.3985, "218331649647.398"},
      {"de-DE", 1.5, "1,5"},
      {"de-DE", 1234567.25, "1234567,25"},
      {"de-DE", 1234567890123456, "1,23456789012346E+15"},
      {"es-ES", 0.00001, "1E-05"},
      {"", HUGE_VAL, "\u221E"},
      {"", -HUGE_VAL, "-\u221E"},
      {"", std::nan(""), "NaN"},
  };
  for (const GeneralCase& c : cases) {
    EXPECT_EQ(Culture::FromName(c.culture).FormatGeneral(c.value), c.expected) << c.culture << " " << c.value;
  }
}

TEST(CultureTest, FormatNumberCoversTheWholeDoubleRange) {
  const Culture invariant;
  EXPECT_EQ(invariant.FormatNumber(1e308, 2), Grouped("1" + std::string(308, '0'), ",") + ".00");
  // DBL_MAX has 309 integer digits: the fifteen that are kept and 294 zeros.
  EXPECT_EQ(invariant.FormatNumber(DBL_MAX, 0), Grouped("179769313486232" + std::string(294, '0'), ","));
  // The minus is added outside Grouped, which would count it as a digit and could misplace a
  // separator.
  EXPECT_EQ(invariant.FormatNumber(-DBL_MAX, 1), "-" + Grouped("179769313486232" + std::string(294, '0'), ",") + ".0");
  // A carry out of the first digit adds an integer digit and a group.
  EXPECT_EQ(invariant.FormatNumber(999999999999999.9, 0), "1,000,000,000,000,000");
}

TEST(CultureTest, FormatNumberUsesTheCultureSeparatorsButAlwaysGroupsByThrees) {
  const Culture spanish = Culture::FromName("es-ES");
  EXPECT_EQ(spanish.FormatNumber(1000, 2), "1.000,00");  // its own minimum grouping is not used
  EXPECT_EQ(spanish.FormatNumber(1234567.891, 2), "1.234.567,89");
  EXPECT_EQ(spanish.FormatNumber(37.5, 2), "37,50");
  EXPECT_EQ(spanish.FormatNumber(100, 2), "100,00");
  // With no decimals the half goes away from zero, to -1235, and no decimal separator is written.
  EXPECT_EQ(spanish.FormatNumber(-1234.5, 0), "-1.235");
  const Culture french = Culture::FromName("fr-FR");
  EXPECT_EQ(french.FormatNumber(1234567.5, 1), "1\u202F234\u202F567,5");
  EXPECT_EQ(Culture::FromName("de-DE").FormatNumber(1e15, 0), Grouped("1" + std::string(15, '0'), "."));
}

TEST(CultureTest, InfinitiesAndNaNHaveFixedTexts) {
  // Run on two cultures with different separators to show that these texts depend on neither them
  // nor the number of decimals.
  for (const Culture& culture : {Culture(), Culture::FromName("es-ES")}) {
    EXPECT_EQ(culture.FormatNumber(HUGE_VAL, 2), "\u221E");
    EXPECT_EQ(culture.FormatNumber(-HUGE_VAL, 2), "-\u221E");
    EXPECT_EQ(culture.FormatNumber(std::nan(""), 2), "NaN");
    // The sign of a NaN is dropped, while that of an infinity is kept.
    EXPECT_EQ(culture.FormatNumber(-std::nan(""), 0), "NaN");
  }
}

TEST(CultureTest, AppendNumberKeepsWhatIsThere) {
  std::string text = "Gold: ";
  // The number goes at the end of the caller's string, with the same grouping and rounding as
  // FormatNumber.
  Culture().AppendNumber(text, 1234.5, 2);
  EXPECT_EQ(text, "Gold: 1,234.50");
}

}  // namespace
