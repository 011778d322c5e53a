#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/Database.h"

namespace Vendrisk {

/// The lifetime figures the save does not keep (its totals start again at every ascension).
struct StatisticsTotals {
  double playSeconds = 0;    ///< seconds of play, all runs
  double runSeconds = 0;     ///< seconds of play since the last ascension
  double goldEarnedAll = 0;  ///< gold gems earned by taps and deliveries, all runs
  double deliveries = 0;     ///< miners' deliveries at the house, all runs
  double redGemsEarned = 0;  ///< red gems won by ascending, all runs
};

/// statistics.sqlite in the data folder: one row per figure. A damaged or foreign file is set
/// aside with one log line and a fresh one started; with no usable file the figures are kept in
/// memory for the session.
class StatisticsStore {
 public:
  static constexpr const char* FileName = "statistics.sqlite";

  /// folder empty: memory only. nowUtc stamps the name of a damaged file set aside;
  /// writeAheadLog as for Engine::Database::Open.
  StatisticsStore(const std::filesystem::path& folder, std::function<void(const std::string&)> log,
                  std::int64_t nowUtc = Engine::Database::NowUtc(), bool writeAheadLog = true);

  /// The figures read when the store opened; `fresh` when the file held none.
  const StatisticsTotals& Loaded() const { return loaded; }
  bool Fresh() const { return fresh; }
  /// Writes every figure in one transaction; false (with a log line) when it could not, and false
  /// when the figures live in memory only.
  bool Write(const StatisticsTotals& totals);
  /// Writes made so far (for tests and diagnostics).
  int Writes() const { return writes; }
  bool IsPersistent() const { return table.IsPersistent(); }

 private:
  std::function<void(const std::string&)> log;
  Engine::NumberTable table;
  StatisticsTotals loaded;
  bool fresh = true;
  bool failing = false;
  int writes = 0;
};

}  // namespace Vendrisk
