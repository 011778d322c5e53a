/*
 * Turns a count of milliseconds into UTC text by integer arithmetic, with no time zone involved.
 * UtcStamp splits the count into days, seconds of the day and milliseconds, FromDays makes the
 * date from the days, and the style picks the layout. NowUtcMillis supplies the present count.
 */
#include "engine/UtcTime.h"

#include <chrono>
#include <cstdio>

namespace Engine {
namespace {

// a / b rounded down, for times before 1970 too.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

struct Civil {
  std::int64_t year;
  int month;  // 1-12
  int day;    // 1-31
};

// The proleptic Gregorian date of a count of days since 1970-01-01 (eras of 400 years).
constexpr Civil FromDays(std::int64_t days) {
  // Moves day zero to 0000-03-01: with years starting in March the leap day comes last and shifts
  // no other month.
  const std::int64_t z = days + 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;                                   // [0, 146096]
  // Takes out the leap days before dividing by 365. For day 11016 doe is 146096, and (146096 - 100
  // + 4 - 1) / 365 is 399; without the last term it would be 400, outside the era.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);             // [0, 365]
  const std::int64_t mp = (5 * doy + 2) / 153;                                  // [0, 11]
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February end a year counted from March, so they belong to the next calendar year.
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}
static_assert(FromDays(0).year == 1970 && FromDays(0).month == 1 && FromDays(0).day == 1);
static_assert(FromDays(-1).year == 1969 && FromDays(-1).month == 12 && FromDays(-1).day == 31);
static_assert(FromDays(11016).year == 2000 && FromDays(11016).month == 2 && FromDays(11016).day == 29);

}  // namespace

std::string UtcStamp(std::int64_t millis, UtcStyle style) {
  // Rounding down keeps the remainders from going negative: -1 ms is second -1 with milli 999, the
  // last millisecond of 1969.
  const std::int64_t seconds = FloorDiv(millis, 1000);
  const int milli = static_cast<int>(millis - seconds * 1000);
  const std::int64_t days = FloorDiv(seconds, 86400);
  const int ofDay = static_cast<int>(seconds - days * 86400);
  const Civil date = FromDays(days);
  const int year = static_cast<int>(date.year);  // within 300 million years of 1970
  const int hour = ofDay / 3600, minute = ofDay / 60 % 60, second = ofDay % 60;
  char text[48];
  switch (style) {
    case UtcStyle::Compact:
      std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", year, date.month, date.day, hour, minute, second);
      break;
    case UtcStyle::CompactMillis:
      std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%03dZ", year, date.month, date.day, hour, minute, second, milli);
      break;
    case UtcStyle::Log:
      std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", year, date.month, date.day, hour, minute, second, milli);
      break;
  }
  return text;
}

std::int64_t NowUtcMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace Engine
