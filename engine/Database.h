#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

/// A small SQLite database file in the data folder. Opening checks the whole file; a damaged or
/// foreign file is moved aside as <file>.damaged-<UTC time> (with its -wal/-shm/-journal) and a
/// fresh one is started, with one log line; when no file can be used the data lives in memory.
class Database {
 public:
  struct Closer {
    void operator()(sqlite3* connection) const;
  };
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Connection = std::unique_ptr<sqlite3, Closer>;
  using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

  /// Run on a new connection inside a transaction: create or check the tables, prepare the
  /// statements, read the rows. Returns an SQLite result code; anything but SQLITE_OK rolls back
  /// (so a file of another layout is left untouched) and counts as damaged or unavailable.
  using SetUp = std::function<int(sqlite3*)>;
  /// Drops what the owner holds from an earlier attempt (statements, rows read); statements
  /// must go before their connection closes.
  using Forget = std::function<void()>;
  using LogSink = std::function<void(const std::string&)>;

  /// The words of the log lines.
  struct Texts {
    std::string who;       ///< "Local games service"
    std::string what;      ///< what the file should be: "a games-service database"
    std::string fallback;  ///< what happens without a file: "scores are kept for this session only"
  };

  struct Opened {
    Connection connection;    ///< null only when not even a database in memory could be opened
    bool persistent = false;  ///< the data is kept in the file (false: memory only)
  };

  /// Opens folder/fileName (folder created if missing; empty folder: memory only). nowUtc stamps
  /// the name of a file set aside. writeAheadLog: write-ahead log without a sync per commit (fast,
  /// three files); off where every file write copies the whole file (one file, rewritten per commit).
  static Opened Open(const std::filesystem::path& folder, const std::string& fileName, const Texts& texts,
                     const SetUp& setUp, const Forget& forget, std::int64_t nowUtc, const LogSink& log,
                     bool writeAheadLog = true);

  static void BindText(sqlite3_stmt* statement, int index, const std::string& text);
  /// The system clock in seconds since 1970-01-01 UTC.
  static std::int64_t NowUtc();
};

/// A database file of named numbers: the table totals(name TEXT PRIMARY KEY, value REAL), opened
/// with Database::Open's checks and fallbacks and read whole at the start.
class NumberTable {
 public:
  struct Row {
    std::string name;
    double value = 0;
  };
  /// As Database::Open (folder empty: memory only).
  NumberTable(const std::filesystem::path& folder, const std::string& fileName, const Database::Texts& texts,
              std::int64_t nowUtc, const Database::LogSink& log, bool writeAheadLog = true);

  /// The rows the file held when it opened, in the file's order.
  const std::vector<Row>& Rows() const { return rows; }
  /// The rows are kept in the file (false: in memory for the session).
  bool IsPersistent() const { return persistent; }
  /// Whether there is a table to write to at all (false only when not even memory could be opened).
  bool IsOpen() const { return upsert != nullptr; }
  /// Sets each row's value (adding the missing ones) in one transaction; false, with the
  /// database's reason in `error` and nothing changed, when it could not.
  bool Write(const std::vector<Row>& values, std::string& error);

 private:
  std::vector<Row> rows;
  bool persistent = false;
  // Statements go before their connection closes: declared after it.
  Database::Connection connection;
  Database::Statement upsert;
};

}  // namespace Engine
