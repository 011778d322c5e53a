/*
 * Runs a games service on one machine: sign-in is a countdown, and scores and unlocks live in
 * SQLite with in-memory maps in front. The constructor filters the settings and opens the storage,
 * which fills the maps; later reports are checked, written to the database and then copied into
 * the maps that the screen rows read. InitializePlatform must come before Activate, and reports
 * are accepted only after a completed sign-in as well. Answers leave through the main-thread
 * queue.
 */
#include "sdk/local/LocalGamesService.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace Sdk {

namespace {

/// Appends to a report history, dropping the oldest half once it holds twice the history.
template <class T>
void KeepRecent(std::vector<T>& history, const T& report) {
  // With a history of 4096 the vector grows to 8192; the next report drops the first 4096 and
  // leaves 4097. Erasing in bulk avoids shifting the whole vector on each report.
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

// The WHERE clause makes a lower or equal score a no-op that still ends in SQLITE_DONE: 900
// against a stored 1000 changes neither score nor updated_at.
constexpr const char* UpsertScoreSql =
    "INSERT INTO scores(player, leaderboard, score, updated_at) VALUES(?1, ?2, ?3, ?4)"
    " ON CONFLICT(player, leaderboard) DO UPDATE SET score = excluded.score, updated_at = excluded.updated_at"
    " WHERE excluded.score > scores.score";
constexpr const char* InsertUnlockSql =
    "INSERT OR IGNORE INTO unlocks(player, achievement, unlocked_at) VALUES(?1, ?2, ?3)";
constexpr const char* SelectScoresSql = "SELECT leaderboard, score FROM scores WHERE player = ?1";
constexpr const char* SelectUnlocksSql = "SELECT achievement, unlocked_at FROM unlocks WHERE player = ?1";

using Engine::Database;

void BindText(sqlite3_stmt* statement, int index, const std::string& text) { Database::BindText(statement, index, text); }

}  // namespace

LocalGamesService::LocalGamesService(MainThreadQueue& mainQueue, LocalGamesServiceSettings serviceSettings,
                                     LogSink logSink)
    : queue(mainQueue), settings(std::move(serviceSettings)), log(std::move(logSink)) {
  if (!(std::isfinite(settings.SignInDelaySeconds) && settings.SignInDelaySeconds >= 0.0)) {
    Log("Local games service: sign-in delay must be a non-negative number of seconds; using the default");
    settings.SignInDelaySeconds = LocalGamesServiceSettings{}.SignInDelaySeconds;
  }
  // Filters a list in place and keeps the order of the rest, which is the screen order.
  // Identifiers a, b, a become a, b. Unique identifiers matter because scores and unlocks are
  // looked up by them.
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

// Members are destroyed in reverse order of declaration, so the statements go before the
// connection they were prepared on. Keep connection declared ahead of them.
LocalGamesService::~LocalGamesService() = default;

void LocalGamesService::OpenStorage() {
  // Clears everything setUp fills, so it can undo a set-up that stopped halfway, with statements
  // tied to its connection or rows partly read.
  const auto forget = [this] {
    upsertScore.reset();
    insertUnlock.reset();
    bestScores.clear();
    unlockTimes.clear();
  };
  // Returns SQLITE_OK or the first error code. The schema runs first because preparing a statement
  // against a missing table fails.
  const auto setUp = [this](sqlite3* raw) {
    const auto prepare = [raw](const char* sql, Statement& out) {
      sqlite3_stmt* statement = nullptr;
      const int code = sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr);
      // Handed over on failure too: sqlite3_prepare_v2 then sets the pointer to null, so out ends
      // up empty.
      out.reset(statement);
      return code;
    };
    // Stored rows are read once, here, so these two are local; the writing statements are members,
    // reused for later reports.
    Statement scores;
    Statement unlocks;
    int code = sqlite3_exec(raw, SchemaSql, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) code = prepare(UpsertScoreSql, upsertScore);
    if (code == SQLITE_OK) code = prepare(InsertUnlockSql, insertUnlock);
    if (code == SQLITE_OK) code = prepare(SelectScoresSql, scores);
    if (code == SQLITE_OK) code = prepare(SelectUnlocksSql, unlocks);
    if (code != SQLITE_OK) return code;
    BindText(scores.get(), 1, settings.PlayerId);
    while ((code = sqlite3_step(scores.get())) == SQLITE_ROW) {
      const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(scores.get(), 0));
      // The text pointer is null for a NULL value or when memory runs out, and a std::string must
      // not be built from it.
      if (id != nullptr) bestScores[id] = sqlite3_column_int64(scores.get(), 1);
    }
    // The loop ends on any code but SQLITE_ROW; SQLITE_DONE means all rows were read, anything
    // else is a read error.
    if (code != SQLITE_DONE) return code;
    BindText(unlocks.get(), 1, settings.PlayerId);
    while ((code = sqlite3_step(unlocks.get())) == SQLITE_ROW) {
      const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(unlocks.get(), 0));
      if (id != nullptr) unlockTimes[id] = sqlite3_column_int64(unlocks.get(), 1);
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
  };
  const Database::Texts texts{"Local games service", "a games-service database", "scores and achievements are kept for this session only"};
  Database::Opened opened =
      Database::Open(settings.DataFolder, DatabaseFileName, texts, setUp, forget, Now(),
                     [this](const std::string& line) { Log(line); }, settings.WriteAheadLog);
  connection = std::move(opened.connection);
  persistent = opened.persistent;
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
    // The first call fixes the outcome and the delay; later calls join without restarting the
    // countdown. With a delay of 0.5 and a second call 0.3 seconds in, both are answered 0.2
    // seconds later.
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
  // Emptied before the answers are posted, so the next attempt starts without callbacks that were
  // already answered.
  auto waiting = std::move(signInWaiting);
  signInWaiting.clear();
  for (auto& done : waiting) Answer(done, authenticated);
}

void LocalGamesService::SetSignInFails(bool fails) { signInFails = fails; }

void LocalGamesService::SignOut() { authenticated = false; }

bool LocalGamesService::Rejects(const std::string& id, const std::vector<ServiceEntry>& known, const char* kind) {
  const bool found = std::any_of(known.begin(), known.end(), [&id](const ServiceEntry& e) { return e.Id == id; });
  // insert tells whether the identifier is new, so one that is reported over and over is logged
  // once. Both callers test the sign-in first, so reports made while signed out log no unknown
  // identifiers.
  if (!found && reportedUnknownIds.insert(id).second) {
    Log(std::string("Local games service: unknown ") + kind + " \"" + id + "\"; its reports are rejected");
  }
  return !found;
}

void LocalGamesService::ReportScore(std::int64_t score, const std::string& leaderboardId, CompletionCallback done) {
  // Starts as not accepted, and refusals fall through to the end, so refused calls are recorded
  // and answered too.
  ScoreReport report{leaderboardId, score, false};
  if (!active) {
    if (!inactiveUseLogged) Log("Local games service: used before it was activated; calls are refused");
    inactiveUseLogged = true;
  } else if (authenticated && !Rejects(leaderboardId, settings.Leaderboards, "leaderboard")) {
    report.Accepted = StoreScore(leaderboardId, score);
  }
  KeepRecent(scoreReports, report);
  Answer(done, report.Accepted);
}

void LocalGamesService::ReportProgress(const std::string& achievementId, double progress, CompletionCallback done) {
  ProgressReport report{achievementId, progress, false};
  if (!active) {
    if (!inactiveUseLogged) Log("Local games service: used before it was activated; calls are refused");
    inactiveUseLogged = true;
  } else if (authenticated && std::isfinite(progress) &&
             !Rejects(achievementId, settings.Achievements, "achievement")) {
    // Below 100 the right side is not evaluated: 99.9 is accepted without touching storage, while
    // 100 depends on StoreUnlock succeeding.
    report.Accepted = progress < 100.0 || StoreUnlock(achievementId, Now());
  }
  KeepRecent(progressReports, report);
  Answer(done, report.Accepted);
}

bool LocalGamesService::StoreScore(const std::string& leaderboardId, std::int64_t score) {
  const auto best = bestScores.find(leaderboardId);
  // A score that does not beat the best counts as success with nothing to write, even without a
  // database. With a best of 500, both 300 and 500 return here and 501 goes on.
  if (best != bestScores.end() && best->second >= score) return true;
  if (!upsertScore) return false;
  sqlite3_stmt* statement = upsertScore.get();
  // SQLite refuses new bindings on a statement that has been stepped and not reset.
  sqlite3_reset(statement);
  BindText(statement, 1, settings.PlayerId);
  BindText(statement, 2, leaderboardId);
  sqlite3_bind_int64(statement, 3, score);
  sqlite3_bind_int64(statement, 4, Now());
  const int rc = sqlite3_step(statement);
  // Resetting before the result is checked leaves the statement ready for the next report on the
  // failure path as well.
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) {
    Log(std::string("Local games service: cannot store a score (") + sqlite3_errmsg(connection.get()) + ")");
    return false;
  }
  // Follows the successful write, so after a failure the old best stands and the same score can be
  // reported again.
  bestScores[leaderboardId] = score;
  if (persistent && settings.Stored) settings.Stored();
  return true;
}

bool LocalGamesService::StoreUnlock(const std::string& achievementId, std::int64_t when) {
  // A repeated unlock ends here: the first time stays, nothing is written and Stored is not
  // called.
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

// Needs activation but no sign-in. There is one shownScreen, so opening a screen replaces the
// other.
void LocalGamesService::ShowLeaderboardUI() {
  if (active) shownScreen = ServiceScreen::Leaderboards;
}

void LocalGamesService::ShowAchievementsUI() {
  if (active) shownScreen = ServiceScreen::Achievements;
}

// Walks the configured entries, not the stored rows: a leaderboard without a score still gets a
// line, and a stored one that is no longer configured gets none.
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
    // Without a stored unlock the row keeps its initial values, locked with time 0.
    if (const auto unlock = unlockTimes.find(entry.Id); unlock != unlockTimes.end()) {
      row.Unlocked = true;
      row.UnlockedAt = unlock->second;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// OpenStorage calls this during construction, so ClockUtc must be usable before the service
// exists.
std::int64_t LocalGamesService::Now() const {
  if (settings.ClockUtc) return settings.ClockUtc();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Moves the callback out, so the caller must not use done afterwards. The posted function holds
// the callback and the result but not this object, so a queued answer still arrives if the service
// is destroyed first.
void LocalGamesService::Answer(CompletionCallback& done, bool success) {
  if (!done) return;
  queue.Post([callback = std::move(done), success] { callback(success); });
}

void LocalGamesService::Log(const std::string& line) const {
  if (log) log(line);
}

}  // namespace Sdk
