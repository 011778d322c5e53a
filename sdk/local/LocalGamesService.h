#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Database.h"
#include "sdk/GamesServices.h"
#include "sdk/MainThreadQueue.h"

namespace Sdk {

/// One leaderboard or achievement that the service knows, as configured for the game.
struct ServiceEntry {
  /// Identifier the game reports to (a setting of the app).
  std::string Id;
  /// Name shown on the service screen.
  std::string Title;
  /// One-line explanation shown on the service screen (achievements).
  std::string Description;
};

/// Creation parameters of the local games service.
struct LocalGamesServiceSettings {
  /// Folder that holds services.sqlite (created if missing). Empty: nothing is kept on disk.
  std::filesystem::path DataFolder;
  /// The leaderboards, in screen order; reports to other identifiers are rejected.
  std::vector<ServiceEntry> Leaderboards;
  /// The achievements, in screen order; reports to other identifiers are rejected.
  std::vector<ServiceEntry> Achievements;
  /// Seconds from a sign-in request to its answer, counted by Advance; 0 answers at the next Advance.
  double SignInDelaySeconds = 0.5;
  /// The local profile whose scores and unlocks are stored and shown.
  std::string PlayerId = "local";
  /// Current time in seconds since 1970-01-01 UTC; the system clock when empty.
  std::function<std::int64_t()> ClockUtc;
  /// Called after each score or unlock that reached the database file (not after a failed one).
  std::function<void()> Stored;
  /// Write-ahead log (fast, three files); off where every file write copies the whole file
  /// elsewhere (the browser's store), which then keeps one file rewritten per commit.
  bool WriteAheadLog = true;
};

/// The screen the service draws over the game.
enum class ServiceScreen { None, Leaderboards, Achievements };

/// A line of the leaderboards screen.
struct LeaderboardRow {
  std::string Id;
  std::string Title;
  std::string Description;
  /// Best score of the local player; empty while none was stored.
  std::optional<std::int64_t> BestScore;
};

/// A line of the achievements screen.
struct AchievementRow {
  std::string Id;
  std::string Title;
  std::string Description;
  bool Unlocked = false;
  /// Unlock time in seconds since 1970-01-01 UTC; 0 while locked.
  std::int64_t UnlockedAt = 0;
};

/// One ReportScore call as received, for tests and the snapshot.
struct ScoreReport {
  std::string LeaderboardId;
  std::int64_t Score = 0;
  /// Whether the service took it (signed in, active, known leaderboard, stored).
  bool Accepted = false;
};

/// One ReportProgress call as received, for tests and the snapshot.
struct ProgressReport {
  std::string AchievementId;
  /// Percent, as reported.
  double Progress = 0.0;
  /// Whether the service took it (signed in, active, known achievement, stored).
  bool Accepted = false;
};

/// A games service that runs on this machine: a local profile that signs in after a short delay
/// driven by Advance(), best scores and unlocks stored in SQLite at <data folder>/services.sqlite,
/// and the two screens' contents for the app to draw. Main thread only; completion callbacks reach
/// the game through the main-thread queue.
/// A damaged or foreign database file is moved aside as services.sqlite.damaged-<UTC time> and a
/// fresh one is started, with a log line; if no file can be used the service keeps its data in memory.
class LocalGamesService final : public GamesServices {
 public:
  /// `queue` must outlive this object; `log` receives error lines.
  LocalGamesService(MainThreadQueue& queue, LocalGamesServiceSettings settings, LogSink log = {});
  ~LocalGamesService() override;

  // GamesServices
  void InitializePlatform(const ClientConfiguration& configuration) override;
  void Activate() override;
  bool IsAuthenticated() const override { return authenticated; }
  /// Answers after SignInDelaySeconds: success unless SetSignInFails(true) was in force when the
  /// attempt began. Already signed in: answers true at the next Drain.
  void Authenticate(CompletionCallback done) override;
  /// Rejected (false, not stored) while signed out or for an unknown leaderboard; otherwise stored,
  /// keeping the better of the old and new score.
  void ReportScore(std::int64_t score, const std::string& leaderboardId, CompletionCallback done) override;
  /// Rejected while signed out, for an unknown achievement or a non-finite progress. 100 or more
  /// unlocks the achievement once (the first unlock time stays); less is accepted and changes nothing.
  void ReportProgress(const std::string& achievementId, double progress, CompletionCallback done) override;
  void ShowLeaderboardUI() override;
  void ShowAchievementsUI() override;

  /// Moves the service's clock on by `seconds` (the game's frame time; negative or non-finite count
  /// as 0), answering a due sign-in.
  void Advance(double seconds);
  /// Whether sign-in attempts that begin from now on fail.
  void SetSignInFails(bool fails);
  /// Signs the local user out (stored scores and unlocks stay).
  void SignOut();

  /// The screen currently drawn over the game.
  ServiceScreen ShownScreen() const { return shownScreen; }
  /// Closes the screen drawn over the game.
  void CloseScreen() { shownScreen = ServiceScreen::None; }
  /// The leaderboards screen: every configured leaderboard, in order.
  std::vector<LeaderboardRow> LeaderboardRows() const;
  /// The achievements screen: every configured achievement, in order.
  std::vector<AchievementRow> AchievementRows() const;

  /// Number of Authenticate calls so far.
  std::size_t SignInAttempts() const { return signInAttempts; }
  /// Reports kept for inspection: at least the latest `ReportHistory`, in order (older ones are
  /// dropped so that a long session does not grow without bound).
  static constexpr std::size_t ReportHistory = 4096;
  /// The ReportScore calls kept, in order.
  const std::vector<ScoreReport>& ScoreReports() const { return scoreReports; }
  /// The ReportProgress calls kept, in order.
  const std::vector<ProgressReport>& ProgressReports() const { return progressReports; }
  /// Whether the platform was initialised and activated.
  bool IsActive() const { return active; }
  /// Whether scores and unlocks are kept in the database file (false: memory only).
  bool IsPersistent() const { return persistent; }

 private:
  using Connection = Engine::Database::Connection;
  using Statement = Engine::Database::Statement;

  void OpenStorage();
  bool StoreScore(const std::string& leaderboardId, std::int64_t score);
  bool StoreUnlock(const std::string& achievementId, std::int64_t when);
  bool Rejects(const std::string& id, const std::vector<ServiceEntry>& known, const char* kind);
  std::int64_t Now() const;
  void Answer(CompletionCallback& done, bool success);
  void Log(const std::string& line) const;

  MainThreadQueue& queue;
  LocalGamesServiceSettings settings;
  LogSink log;

  Connection connection;
  Statement upsertScore;
  Statement insertUnlock;
  bool persistent = false;
  std::map<std::string, std::int64_t> bestScores;
  std::map<std::string, std::int64_t> unlockTimes;
  std::set<std::string> reportedUnknownIds;

  bool platformInitialized = false;
  bool active = false;
  bool inactiveUseLogged = false;
  bool authenticated = false;
  bool signInFails = false;
  bool signInPending = false;
  bool pendingSuccess = false;
  double signInTimeLeft = 0.0;
  std::vector<CompletionCallback> signInWaiting;
  ServiceScreen shownScreen = ServiceScreen::None;

  std::size_t signInAttempts = 0;
  std::vector<ScoreReport> scoreReports;
  std::vector<ProgressReport> progressReports;
};

}  // namespace Sdk
