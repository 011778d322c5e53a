#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Vendrisk {

/// The rows of the statistics panel, top to bottom.
enum class StatisticsRow : std::size_t {
  RunTime,
  PlayTime,
  Taps,
  GoldRun,
  GoldAll,
  Deliveries,
  MinersHired,
  UpgradesBought,
  Ascensions,
  RedGemsEarned,
  IncomeTaps,
  IncomeMiners,
};
inline constexpr std::size_t StatisticsRowCount = 12;

/// The panel's captions in one language: the title, then one per row.
struct StatisticsCaptions {
  std::string_view title;
  std::array<std::string_view, StatisticsRowCount> rows;
  /// The line under the rows where the platform may clear the saves (the browser): kept for
  /// good, or not.
  std::string_view savesKept;
  std::string_view savesMayBeCleared;
};

/// The captions of one language (0 English .. 5 France); nullptr for a value outside 0..5.
const StatisticsCaptions* StatisticsCaptionsFor(int32_t language);

}  // namespace Vendrisk
