/*
 * Loads and saves the lifetime figures as rows of name and number. The constructor and Write both
 * walk the Figures table, so each figure is read and written under the same name.
 */
#include "game/stats/StatisticsStore.h"

#include <cmath>
#include <utility>

namespace Vendrisk {

namespace {

// The name is the key in the file: changing it orphans the stored row, and the figure starts from
// 0.
struct Figure {
  const char* name;
  double StatisticsTotals::*member;
};
constexpr Figure Figures[] = {{"playSeconds", &StatisticsTotals::playSeconds},
                              {"runSeconds", &StatisticsTotals::runSeconds},
                              {"goldEarnedAll", &StatisticsTotals::goldEarnedAll},
                              {"deliveries", &StatisticsTotals::deliveries},
                              {"redGemsEarned", &StatisticsTotals::redGemsEarned}};

}  // namespace

// The table takes the member log, not the moved-from logSink; this relies on log being declared
// before table.
StatisticsStore::StatisticsStore(const std::filesystem::path& folder, std::function<void(const std::string&)> logSink,
                                 std::int64_t nowUtc, bool writeAheadLog)
    : log(std::move(logSink)),
      table(folder, FileName, {"Statistics", "a statistics database", "statistics are kept for this session only"}, nowUtc, log,
            writeAheadLog) {
  for (const Engine::NumberTable::Row& row : table.Rows()) {
    for (const Figure& f : Figures) {
      if (row.name != f.name) continue;
      // Cleared even when the value proves unusable: the file did hold figures, so
      // Statistics::Start must not seed the gold total from the save.
      fresh = false;
      // A figure edited by hand into nonsense counts from 0 again rather than poison the panel.
      if (std::isfinite(row.value) && row.value >= 0) {
        loaded.*f.member = row.value;
      } else if (log) {
        log(std::string("Statistics: ") + f.name + " in " + FileName + " is not a usable number; counted from 0");
      }
    }
  }
}

bool StatisticsStore::Write(const StatisticsTotals& totals) {
  if (!table.IsOpen()) return false;
  std::vector<Engine::NumberTable::Row> rows;
  rows.reserve(std::size(Figures));
  for (const Figure& f : Figures) {
    if (std::isfinite(totals.*f.member)) rows.push_back({f.name, totals.*f.member});
  }
  std::string error;
  if (!table.Write(rows, error)) {
    // Once per spell of failures (a full disk): the next writes try again without a line each.
    if (!failing && log) log(std::string("Statistics: cannot write ") + FileName + " (" + error + ")");
    failing = true;
    return false;
  }
  // Ends the spell of failures, so the next one is logged again.
  failing = false;
  ++writes;
  // A write to memory counts in writes but returns false.
  return table.IsPersistent();
}

}  // namespace Vendrisk
