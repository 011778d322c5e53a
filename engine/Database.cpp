/*
 * Opens an SQLite file, falls back to memory when the file cannot be used, and keeps a table of
 * named numbers on top. An open attempt checks the pages, runs the owner's set-up in a transaction
 * and hands over the connection on success alone; a damaged file is renamed and the attempt
 * repeated on a new one. Because set-up can run up to three times, an attempt begins by calling
 * the owner's forget callback. The number table supplies both callbacks, reading its rows and
 * preparing its upsert during set-up, and later writes reuse that statement.
 */
#include "engine/Database.h"

#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/UtcTime.h"

namespace Engine {

namespace {

enum class OpenResult { Ok, Damaged, Unavailable };

// Seconds since 1970 as 20231114T221320Z; "unknown-time" for a clock beyond what milliseconds hold.
std::string StampOfSeconds(std::int64_t seconds) {
  // Milliseconds fit up to 9223372036854775 seconds; a greater count would overflow the
  // multiplication by 1000, which is undefined for signed integers.
  constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000;
  return seconds > limit || seconds < -limit ? "unknown-time" : UtcStamp(seconds * 1000, UtcStyle::Compact);
}

// Only a file that is not a database, or not ours, is moved aside; a busy or unreadable file is left alone.
bool MeansDamaged(int code) {
  // Extended codes keep the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) masks to 11,
  // SQLITE_CORRUPT. SQLITE_ERROR counts because set-up SQL naming a column the file's table lacks
  // fails with it.
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
}

OpenResult OpenAt(const std::string& location, const Database::SetUp& setUp, const Database::Forget& forget,
                  bool writeAheadLog, Database::Connection& out, std::string& error) {
  forget();
  out.reset();
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(location.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite usually hands back a handle even when opening fails, so it is owned before the code is
  // looked at and the early return closes it.
  Database::Connection opened(raw);
  if (rc != SQLITE_OK) {
    error = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return OpenResult::Unavailable;
  }
  sqlite3_busy_timeout(raw, 250);
  // The message is copied before forget, since finalizing statements can change it, and forget
  // runs before `opened` closes the connection on return.
  const auto fail = [&](int code) {
    error = sqlite3_errmsg(raw);
    forget();
    return MeansDamaged(code) ? OpenResult::Damaged : OpenResult::Unavailable;
  };

  // Whole-file check first: a file that is not a database, or has broken pages, is damaged.
  {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(raw, "PRAGMA quick_check", -1, &statement, nullptr);
    Database::Statement check(statement);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return fail(rc);
    // A sound file yields the single row "ok"; otherwise the first row describes a problem and
    // becomes the error. The text belongs to the statement, so it is copied before `check` is
    // finalized.
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (verdict == nullptr || std::string(verdict) != "ok") {
      error = verdict != nullptr ? verdict : "integrity check failed";
      return OpenResult::Damaged;
    }
  }

  // The owner's tables inside a transaction, so that a file with another layout is rolled back
  // untouched before it is moved aside.
  if ((rc = sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  if ((rc = setUp(raw)) != SQLITE_OK) {
    // Runs before ROLLBACK, so the message is still that of set-up and the owner has already
    // dropped its statements.
    const OpenResult result = fail(rc);
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    return result;
  }
  if ((rc = sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  // Write-ahead log without a sync per commit: a write costs the frame tens of microseconds.
  sqlite3_exec(raw, writeAheadLog ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;" : "PRAGMA journal_mode=DELETE;", nullptr,
               nullptr, nullptr);
  out = std::move(opened);
  return OpenResult::Ok;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::int64_t now, const Database::Texts& texts,
                                               const Database::LogSink& log) {
  const std::string base = file.string() + ".damaged-" + StampOfSeconds(now);
  std::filesystem::path target = base;
  std::error_code ec;
  // With x.damaged-20231114T221320Z taken, the next tries end in -2, then -3, so an earlier
  // set-aside file is not overwritten.
  for (int n = 2; std::filesystem::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  std::filesystem::rename(file, target, ec);
  if (ec) {
    log(texts.who + ": " + file.string() + " is damaged and cannot be moved aside (" + ec.message() + ")");
    return std::nullopt;
  }
  // SQLite pairs these with a database by name; renaming them alike keeps changes still in the log
  // with the old file and away from the fresh one.
  for (const char* sidecar : {"-wal", "-shm", "-journal"}) {
    const std::filesystem::path extra = file.string() + sidecar;
    if (std::filesystem::exists(extra, ec)) std::filesystem::rename(extra, target.string() + sidecar, ec);
  }
  return target;
}

}  // namespace

void Database::Closer::operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
void Database::Finalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Database::Opened Database::Open(const std::filesystem::path& folder, const std::string& fileName, const Texts& texts,
                                const SetUp& setUp, const Forget& forget, std::int64_t nowUtc, const LogSink& logSink,
                                bool writeAheadLog) {
  const LogSink log = [&logSink](const std::string& line) {
    if (logSink) logSink(line);
  };
  Opened opened;
  std::string error;
  if (folder.empty()) {
    log(texts.who + ": no data folder; " + texts.fallback);
  } else {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / fileName;
    OpenResult result = OpenAt(file.string(), setUp, forget, writeAheadLog, opened.connection, error);
    if (result == OpenResult::Damaged) {
      // The second attempt can overwrite `error`, while the log lines need the first cause.
      const std::string reason = error;
      const std::optional<std::filesystem::path> aside = MoveAside(file, nowUtc, texts, log);
      if (!aside) {
        result = OpenResult::Unavailable;
      } else if ((result = OpenAt(file.string(), setUp, forget, writeAheadLog, opened.connection, error)) == OpenResult::Ok) {
        log(texts.who + ": " + file.string() + " is damaged or not " + texts.what + " (" + reason + "); kept it as " +
            aside->filename().string() + " and started a fresh database");
      } else {
        log(texts.who + ": " + file.string() + " is damaged or not " + texts.what + " (" + reason + "); kept it as " +
            aside->filename().string());
      }
    }
    if (result == OpenResult::Ok) {
      opened.persistent = true;
      return opened;
    }
    log(texts.who + ": cannot use " + file.string() + " (" + error + "); " + texts.fallback);
  }
  // Reached with no folder or after the file failed; `persistent` stays false, and the attempt's
  // forget call drops rows read earlier.
  if (OpenAt(":memory:", setUp, forget, writeAheadLog, opened.connection, error) != OpenResult::Ok) {
    log(texts.who + ": cannot open a database in memory (" + error + "); nothing can be stored");
  }
  return opened;
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go before the step.
void Database::BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::int64_t Database::NowUtc() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

namespace {

// An existing table is left as it is; if it lacks name or value, preparing the statements below
// fails and Open sets the file aside. ON CONFLICT(name) needs the primary key.
constexpr const char* NumberSchemaSql = "CREATE TABLE IF NOT EXISTS totals(name TEXT PRIMARY KEY NOT NULL, value REAL NOT NULL)";
constexpr const char* NumberUpsertSql =
    "INSERT INTO totals(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = excluded.value";
constexpr const char* NumberSelectSql = "SELECT name, value FROM totals";

}  // namespace

NumberTable::NumberTable(const std::filesystem::path& folder, const std::string& fileName, const Database::Texts& texts,
                         std::int64_t nowUtc, const Database::LogSink& log, bool writeAheadLog) {
  const auto forget = [this] {
    upsert.reset();
    rows.clear();
  };
  const auto setUp = [this](sqlite3* raw) {
    int code = sqlite3_exec(raw, NumberSchemaSql, nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (code == SQLITE_OK) code = sqlite3_prepare_v2(raw, NumberUpsertSql, -1, &statement, nullptr);
    upsert.reset(statement);
    if (code != SQLITE_OK) return code;
    statement = nullptr;
    code = sqlite3_prepare_v2(raw, NumberSelectSql, -1, &statement, nullptr);
    Database::Statement select(statement);
    if (code != SQLITE_OK) return code;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
      if (name != nullptr) rows.push_back({name, sqlite3_column_double(select.get(), 1)});
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
  };
  Database::Opened opened = Database::Open(folder, fileName, texts, setUp, forget, nowUtc, log, writeAheadLog);
  // Moving the owner keeps the same sqlite3 handle, so the upsert prepared during set-up stays
  // valid.
  connection = std::move(opened.connection);
  persistent = opened.persistent;
}

// Values replace, not add: a total of 5 written as 7 becomes 7, and a name given twice keeps its
// last value. Rows() is not refreshed and still shows what was read at opening.
bool NumberTable::Write(const std::vector<Row>& values, std::string& error) {
  if (!upsert) {
    error = "no database";
    return false;
  }
  sqlite3* raw = connection.get();
  bool ok = sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  for (const Row& row : values) {
    if (!ok) break;
    sqlite3_reset(upsert.get());
    Database::BindText(upsert.get(), 1, row.name);
    sqlite3_bind_double(upsert.get(), 2, row.value);
    ok = sqlite3_step(upsert.get()) == SQLITE_DONE;
  }
  sqlite3_reset(upsert.get());
  if (ok) ok = sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    // Taken before ROLLBACK, whose own result would replace the message.
    error = sqlite3_errmsg(raw);
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return ok;
}

}  // namespace Engine
