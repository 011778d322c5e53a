#pragma once
#include <cstdint>
#include <string>

namespace Engine {

/// How a UTC time is written.
enum class UtcStyle {
  Compact,        ///< "20261223T190301Z": the names of files set aside
  CompactMillis,  ///< "20261223T190301.250Z": the names of backups
  Log,            ///< "2026-12-23T19:40:05.123Z": the start of a log line
};

/// `millis` since 1970-01-01 UTC written in `style` (seconds and milliseconds rounded down; a
/// year of more than four digits is written whole).
std::string UtcStamp(std::int64_t millis, UtcStyle style);

/// The system clock in milliseconds since 1970-01-01 UTC.
std::int64_t NowUtcMillis();

}  // namespace Engine
