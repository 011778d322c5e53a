#include "sdk/local/LocalGamesService.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <system_error>
#include <utility>

namespace Sdk {

namespace {

/// Appends to a report history, dropping the oldest half once it holds twice the history.
template <class T>
void KeepRecent(std::vector<T>& history, const T& report) {
  if (history.size() >= 2 * LocalGamesService::ReportHistory) {
    history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(LocalGamesService::ReportHistory));
  }
  history.push_back(report);
}

}  // namespace

namespace {

constexpr const char* DatabaseFileName = "services.sqlite";

constexpr const char* SchemaSql =
    "CREATE TABLE IF NOT EXISTS scores("
    " player TEXT NOT NULL, leaderboard TEXT NOT NULL, score INTEGER NOT NULL, updated_at INTEGER NOT NULL,"
    " PRIMARY KEY(player, leaderboard));"
    "CREATE TABLE IF NOT EXISTS unlocks("
    " player TEXT NOT NULL, achievement TEXT NOT NULL, unlocked_at INTEGER NOT NULL,"
    " PRIMARY KEY(player, achievement));";

constexpr const char* UpsertScoreSql =
    "INSERT INTO scores(player, leaderboard, score, updated_at) VALUES(?1, ?2, ?3, ?4)"
    " ON CONFLICT(player, leaderboard) DO UPDATE SET score = excluded.score, updated_at = excluded.updated_at"
    " WHERE excluded.score > scores.score";
constexpr const char* InsertUnlockSql =
    "INSERT OR IGNORE INTO unlocks(player, achievement, unlocked_at) VALUES(?1, ?2, ?3)";
constexpr const char* SelectScoresSql = "SELECT leaderboard, score FROM scores WHERE player = ?1";
constexpr const char* SelectUnlocksSql = "SELECT achievement, unlocked_at FROM unlocks WHERE player = ?1";

// Only a file that is not a database, or not ours, is moved aside; a busy or unreadable file is left alone.
bool MeansDamaged(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
}

std::string UtcStamp(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (gmtime_r(&t, &parts) == nullptr) return "unknown-time";
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

void LocalGamesService::ConnectionCloser::operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
void LocalGamesService::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

LocalGamesService::LocalGamesService(MainThreadQueue& mainQueue, LocalGamesServiceSettings serviceSettings,
                                     LogSink logSink)
    : queue(mainQueue), settings(std::move(serviceSettings)), log(std::move(logSink)) {
  if (!(std::isfinite(settings.SignInDelaySeconds) && settings.SignInDelaySeconds >= 0.0)) {
    Log("Local games service: sign-in delay must be a non-negative number of seconds; using the default");
    settings.SignInDelaySeconds = LocalGamesServiceSettings{}.SignInDelaySeconds;
  }
  const auto keepUsable = [this](std::vector<ServiceEntry>& entries, const char* kind) {
    std::set<std::string> seen;
    std::vector<ServiceEntry> kept;
    for (auto& entry : entries) {
      if (entry.Id.empty()) {
        Log(std::string("Local games service: a ") + kind + " without identifier is left out");
      } else if (!seen.insert(entry.Id).second) {
        Log(std::string("Local games service: ") + kind + " \"" + entry.Id + "\" is listed twice; the first is kept");
      } else {
        kept.push_back(std::move(entry));
      }
    }
    entries = std::move(kept);
  };
  keepUsable(settings.Leaderboards, "leaderboard");
  keepUsable(settings.Achievements, "achievement");
  OpenStorage();
}

LocalGamesService::~LocalGamesService() = default;

void LocalGamesService::OpenStorage() {
  std::string error;
  if (settings.DataFolder.empty()) {
    Log("Local games service: no data folder; scores and achievements are kept for this session only");
  } else {
    std::error_code ec;
    std::filesystem::create_directories(settings.DataFolder, ec);
    const std::filesystem::path file = settings.DataFolder / DatabaseFileName;
    OpenResult result = OpenAt(file.string(), error);
    if (result == OpenResult::Damaged) {
      const std::string reason = error;
      const std::optional<std::filesystem::path> aside = MoveAside(file);
      if (!aside) {
        result = OpenResult::Unavailable;
      } else if ((result = OpenAt(file.string(), error)) == OpenResult::Ok) {
        Log("Local games service: " + file.string() + " is damaged or not a games-service database (" + reason +
            "); kept it as " + aside->filename().string() + " and started a fresh database");
      } else {
        Log("Local games service: " + file.string() + " is damaged or not a games-service database (" + reason +
            "); kept it as " + aside->filename().string());
      }
    }
    if (result == OpenResult::Ok) {
      persistent = true;
      return;
    }
    Log("Local games service: cannot use " + file.string() + " (" + error +
        "); scores and achievements are kept for this session only");
  }
  if (OpenAt(":memory:", error) != OpenResult::Ok) {
    Log("Local games service: cannot open a database in memory (" + error + "); nothing can be stored");
  }
}

LocalGamesService::OpenResult LocalGamesService::OpenAt(const std::string& location, std::string& error) {
  upsertScore.reset();
  insertUnlock.reset();
  connection.reset();
  bestScores.clear();
  unlockTimes.clear();

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(location.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Connection opened(raw);
  if (rc != SQLITE_OK) {
    error = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return OpenResult::Unavailable;
  }
  sqlite3_busy_timeout(raw, 250);

  const auto fail = [&](int code) {
    error = sqlite3_errmsg(raw);
    upsertScore.reset();
    insertUnlock.reset();
    return MeansDamaged(code) ? OpenResult::Damaged : OpenResult::Unavailable;
  };
  const auto prepare = [&](const char* sql, Statement& out) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr);
    out.reset(statement);
    return code;
  };

  // Whole-file check first: a file that is not a database, or has broken pages, is damaged.
  Statement check;
  if ((rc = prepare("PRAGMA quick_check", check)) != SQLITE_OK) return fail(rc);
  rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) return fail(rc);
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  if (verdict == nullptr || std::string(verdict) != "ok") {
    error = verdict != nullptr ? verdict : "integrity check failed";
    check.reset();
    return OpenResult::Damaged;
  }
  check.reset();

  // Create or check the tables inside a transaction, so that a file with another layout is rolled back
  // untouched before it is moved aside.
  if ((rc = sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  Statement scores;
  Statement unlocks;
  const auto setUp = [&] {
    int code = sqlite3_exec(raw, SchemaSql, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) code = prepare(UpsertScoreSql, upsertScore);
    if (code == SQLITE_OK) code = prepare(InsertUnlockSql, insertUnlock);
    if (code == SQLITE_OK) code = prepare(SelectScoresSql, scores);
    if (code == SQLITE_OK) code = prepare(SelectUnlocksSql, unlocks);
    return code;
  };
  if ((rc = setUp()) != SQLITE_OK) {
    const OpenResult result = fail(rc);
    scores.reset();
    unlocks.reset();
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    return result;
  }
  if ((rc = sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  // Write-ahead log without a sync per commit: a report costs the frame tens of microseconds.
  sqlite3_exec(raw, settings.WriteAheadLog ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;" : "PRAGMA journal_mode=DELETE;",
               nullptr, nullptr, nullptr);

  BindText(scores.get(), 1, settings.PlayerId);
  while ((rc = sqlite3_step(scores.get())) == SQLITE_ROW) {
    const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(scores.get(), 0));
    if (id != nullptr) bestScores[id] = sqlite3_column_int64(scores.get(), 1);
  }
  if (rc != SQLITE_DONE) return fail(rc);
  BindText(unlocks.get(), 1, settings.PlayerId);
  while ((rc = sqlite3_step(unlocks.get())) == SQLITE_ROW) {
    const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(unlocks.get(), 0));
    if (id != nullptr) unlockTimes[id] = sqlite3_column_int64(unlocks.get(), 1);
  }
  if (rc != SQLITE_DONE) return fail(rc);

  // Statements must go before the connection closes; members are declared in that order.
  connection = std::move(opened);
  return OpenResult::Ok;
}

std::optional<std::filesystem::path> LocalGamesService::MoveAside(const std::filesystem::path& file) {
  upsertScore.reset();
  insertUnlock.reset();
  connection.reset();
  const std::string base = file.string() + ".damaged-" + UtcStamp(Now());
  std::filesystem::path target = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  std::filesystem::rename(file, target, ec);
  if (ec) {
    Log("Local games service: " + file.string() + " is damaged and cannot be moved aside (" + ec.message() + ")");
    return std::nullopt;
  }
  for (const char* sidecar : {"-wal", "-shm", "-journal"}) {
    const std::filesystem::path extra = file.string() + sidecar;
    if (std::filesystem::exists(extra, ec)) std::filesystem::rename(extra, target.string() + sidecar, ec);
  }
  return target;
}

void LocalGamesService::InitializePlatform(const ClientConfiguration& /*configuration*/) { platformInitialized = true; }

void LocalGamesService::Activate() {
  if (!platformInitialized) {
    Log("Local games service: activated before the platform was initialised; ignored");
    return;
  }
  active = true;
}

void LocalGamesService::Authenticate(CompletionCallback done) {
  ++signInAttempts;
  if (!active) {
    if (!inactiveUseLogged) Log("Local games service: used before it was activated; calls are refused");
    inactiveUseLogged = true;
    Answer(done, false);
  } else if (authenticated) {
    Answer(done, true);
  } else {
    if (!signInPending) {
      signInPending = true;
      pendingSuccess = !signInFails;
      signInTimeLeft = settings.SignInDelaySeconds;
    }
    if (done) signInWaiting.push_back(std::move(done));
  }
}

void LocalGamesService::Advance(double seconds) {
  if (!(std::isfinite(seconds) && seconds > 0.0)) seconds = 0.0;
  if (!signInPending) return;
  signInTimeLeft -= seconds;
  if (signInTimeLeft > 0.0) return;
  signInPending = false;
  authenticated = pendingSuccess;
  auto waiting = std::move(signInWaiting);
  signInWaiting.clear();
  for (auto& done : waiting) Answer(done, authenticated);
}

void LocalGamesService::SetSignInFails(bool fails) { signInFails = fails; }

void LocalGamesService::SignOut() { authenticated = false; }

bool LocalGamesService::Rejects(const std::string& id, const std::vector<ServiceEntry>& known, const char* kind) {
  const bool found = std::any_of(known.begin(), known.end(), [&id](const ServiceEntry& e) { return e.Id == id; });
  if (!found && reportedUnknownIds.insert(id).second) {
    Log(std::string("Local games service: unknown ") + kind + " \"" + id + "\"; its reports are rejected");
  }
  return !found;
}

void LocalGamesService::ReportScore(std::int64_t score, const std::string& leaderboardId, CompletionCallback done) {
  ScoreReport report{leaderboardId, score, false};
  if (!active) {
    if (!inactiveUseLogged) Log("Local games service: used before it was activated; calls are refused");
    inactiveUseLogged = true;
  } else if (authenticated && !Rejects(leaderboardId, settings.Leaderboards, "leaderboard")) {
    report.Accepted = StoreScore(leaderboardId, score);
  }
  KeepRecent(scoreReports, report);
  ++scoreReportCount;
  Answer(done, report.Accepted);
}

void LocalGamesService::ReportProgress(const std::string& achievementId, double progress, CompletionCallback done) {
  ProgressReport report{achievementId, progress, false};
  if (!active) {
    if (!inactiveUseLogged) Log("Local games service: used before it was activated; calls are refused");
    inactiveUseLogged = true;
  } else if (authenticated && std::isfinite(progress) &&
             !Rejects(achievementId, settings.Achievements, "achievement")) {
    report.Accepted = progress < 100.0 || StoreUnlock(achievementId, Now());
  }
  KeepRecent(progressReports, report);
  ++progressReportCount;
  Answer(done, report.Accepted);
}

bool LocalGamesService::StoreScore(const std::string& leaderboardId, std::int64_t score) {
  const auto best = bestScores.find(leaderboardId);
  if (best != bestScores.end() && best->second >= score) return true;
  if (!upsertScore) return false;
  sqlite3_stmt* statement = upsertScore.get();
  sqlite3_reset(statement);
  BindText(statement, 1, settings.PlayerId);
  BindText(statement, 2, leaderboardId);
  sqlite3_bind_int64(statement, 3, score);
  sqlite3_bind_int64(statement, 4, Now());
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) {
    Log(std::string("Local games service: cannot store a score (") + sqlite3_errmsg(connection.get()) + ")");
    return false;
  }
  bestScores[leaderboardId] = score;
  if (persistent && settings.Stored) settings.Stored();
  return true;
}

bool LocalGamesService::StoreUnlock(const std::string& achievementId, std::int64_t when) {
  if (unlockTimes.count(achievementId) != 0) return true;
  if (!insertUnlock) return false;
  sqlite3_stmt* statement = insertUnlock.get();
  sqlite3_reset(statement);
  BindText(statement, 1, settings.PlayerId);
  BindText(statement, 2, achievementId);
  sqlite3_bind_int64(statement, 3, when);
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) {
    Log(std::string("Local games service: cannot store an achievement (") + sqlite3_errmsg(connection.get()) + ")");
    return false;
  }
  unlockTimes[achievementId] = when;
  if (persistent && settings.Stored) settings.Stored();
  return true;
}

void LocalGamesService::ShowLeaderboardUI() {
  if (active) shownScreen = ServiceScreen::Leaderboards;
}

void LocalGamesService::ShowAchievementsUI() {
  if (active) shownScreen = ServiceScreen::Achievements;
}

std::vector<LeaderboardRow> LocalGamesService::LeaderboardRows() const {
  std::vector<LeaderboardRow> rows;
  for (const auto& entry : settings.Leaderboards) {
    LeaderboardRow row{entry.Id, entry.Title, entry.Description, std::nullopt};
    if (const auto best = bestScores.find(entry.Id); best != bestScores.end()) row.BestScore = best->second;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<AchievementRow> LocalGamesService::AchievementRows() const {
  std::vector<AchievementRow> rows;
  for (const auto& entry : settings.Achievements) {
    AchievementRow row{entry.Id, entry.Title, entry.Description, false, 0};
    if (const auto unlock = unlockTimes.find(entry.Id); unlock != unlockTimes.end()) {
      row.Unlocked = true;
      row.UnlockedAt = unlock->second;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::int64_t LocalGamesService::Now() const {
  if (settings.ClockUtc) return settings.ClockUtc();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void LocalGamesService::Answer(CompletionCallback& done, bool success) {
  if (!done) return;
  queue.Post([callback = std::move(done), success] { callback(success); });
}

void LocalGamesService::Log(const std::string& line) const {
  if (log) log(line);
}

}  // namespace Sdk
