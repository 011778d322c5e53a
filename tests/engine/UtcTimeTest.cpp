#include "engine/UtcTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>
#include <string>

namespace {

using Engine::UtcStamp;
using Engine::UtcStyle;

// The C library's answer, which the stamps replaced: gmtime_r and strftime, milliseconds apart.
std::string Reference(std::int64_t millis, UtcStyle style) {
  std::int64_t seconds = millis / 1000;
  if (millis % 1000 < 0) --seconds;
  const int milli = static_cast<int>(millis - seconds * 1000);
  const auto t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (gmtime_r(&t, &parts) == nullptr) return "unknown-time";
  char text[64];
  const char* format = style == UtcStyle::Log ? "%Y-%m-%dT%H:%M:%S" : "%Y%m%dT%H%M%S";
  const std::size_t n = std::strftime(text, sizeof text, format, &parts);
  if (style == UtcStyle::Compact) {
    std::snprintf(text + n, sizeof text - n, "Z");
  } else {
    std::snprintf(text + n, sizeof text - n, ".%03dZ", milli);
  }
  return text;
}

TEST(UtcTimeTest, StampsReadAsTheCalendarDoes) {
  struct Case {
    std::int64_t millis;
    UtcStyle style;
    const char* text;
  };
  const Case cases[] = {
      {0, UtcStyle::Compact, "19700101T000000Z"},
      {-1, UtcStyle::Log, "1969-12-31T23:59:59.999Z"},  // before 1970 rounds down, not towards 0
      {951782400000, UtcStyle::Compact, "20000229T000000Z"},  // a leap day of a year divisible by 400
      {4107542399999, UtcStyle::CompactMillis, "21000228T235959.999Z"},  // 2100 has no 29 February
      {4107542400000, UtcStyle::CompactMillis, "21000301T000000.000Z"},
      {1766743261250, UtcStyle::CompactMillis, "20251226T100101.250Z"},
      {1766743261250, UtcStyle::Log, "2025-12-26T10:01:01.250Z"},
      {std::numeric_limits<std::int64_t>::max(), UtcStyle::Compact, "2922789940817T071255Z"},  // year 292278994
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UtcStamp(c.millis, c.style), c.text) << c.millis;
  }
}

TEST(UtcTimeTest, EveryStyleMatchesTheCLibraryOverTenThousandYears) {
  std::mt19937_64 random(11);
  // From year 1000 to 9999 (four-digit years, as strftime writes them) and across the epoch.
  std::uniform_int_distribution<std::int64_t> millis(-30610224000000, 253402300799999);
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t m = millis(random);
    for (UtcStyle style : {UtcStyle::Compact, UtcStyle::CompactMillis, UtcStyle::Log}) {
      ASSERT_EQ(UtcStamp(m, style), Reference(m, style)) << m;
    }
  }
}

}  // namespace
