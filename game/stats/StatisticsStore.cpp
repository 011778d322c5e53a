#include "game/stats/StatisticsStore.h"

#include <sqlite3.h>

#include <cmath>
#include <utility>

namespace Vendrisk {

namespace {

using Engine::Database;

constexpr const char* SchemaSql = "CREATE TABLE IF NOT EXISTS totals(name TEXT PRIMARY KEY NOT NULL, value REAL NOT NULL)";
constexpr const char* UpsertSql =
    "INSERT INTO totals(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = excluded.value";
constexpr const char* SelectSql = "SELECT name, value FROM totals";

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

StatisticsStore::StatisticsStore(const std::filesystem::path& folder, std::function<void(const std::string&)> logSink,
                                 std::int64_t nowUtc, bool writeAheadLog)
    : log(std::move(logSink)) {
  const auto forget = [this] {
    upsert.reset();
    loaded = {};
    fresh = true;
  };
  const auto setUp = [this](sqlite3* raw) {
    int code = sqlite3_exec(raw, SchemaSql, nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (code == SQLITE_OK) code = sqlite3_prepare_v2(raw, UpsertSql, -1, &statement, nullptr);
    upsert.reset(statement);
    if (code != SQLITE_OK) return code;
    statement = nullptr;
    code = sqlite3_prepare_v2(raw, SelectSql, -1, &statement, nullptr);
    Database::Statement select(statement);
    if (code != SQLITE_OK) return code;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
      const double value = sqlite3_column_double(select.get(), 1);
      for (const Figure& f : Figures) {
        if (name == nullptr || std::string(name) != f.name) continue;
        fresh = false;
        // A figure edited by hand into nonsense counts from 0 again rather than poison the panel.
        if (std::isfinite(value) && value >= 0) {
          loaded.*f.member = value;
        } else if (log) {
          log(std::string("Statistics: ") + f.name + " in " + FileName + " is not a usable number; counted from 0");
        }
      }
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
  };
  const Database::Texts texts{"Statistics", "a statistics database", "statistics are kept for this session only"};
  Database::Opened opened = Database::Open(folder, FileName, texts, setUp, forget, nowUtc, log, writeAheadLog);
  connection = std::move(opened.connection);
  persistent = opened.persistent;
}

bool StatisticsStore::Write(const StatisticsTotals& totals) {
  if (!upsert) return false;
  sqlite3* raw = connection.get();
  bool ok = sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  for (const Figure& f : Figures) {
    if (!ok) break;
    const double value = totals.*f.member;
    if (!std::isfinite(value)) continue;
    sqlite3_reset(upsert.get());
    Database::BindText(upsert.get(), 1, f.name);
    sqlite3_bind_double(upsert.get(), 2, value);
    ok = sqlite3_step(upsert.get()) == SQLITE_DONE;
  }
  sqlite3_reset(upsert.get());
  if (ok) ok = sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    // Once per spell of failures (a full disk): the next writes try again without a line each.
    if (!failing && log) log(std::string("Statistics: cannot write ") + FileName + " (" + sqlite3_errmsg(raw) + ")");
    failing = true;
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  failing = false;
  ++writes;
  return persistent;
}

}  // namespace Vendrisk
