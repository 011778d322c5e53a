#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace Sdk {

/// Client configuration of the games services; a default-constructed value is the default
/// configuration (no option set).
struct ClientConfiguration {};

/// Completion callback of a games-service operation: true on success. Runs on the main thread,
/// from the main-thread queue, never inside the call that started the operation.
using CompletionCallback = std::function<void(bool success)>;

/// Entry point of the games-services SDK: sign-in, leaderboards, achievements and their screens.
/// Every operation returns at once; results reach the callbacks through the main-thread queue.
class GamesServices {
 public:
  GamesServices() = default;
  GamesServices(const GamesServices&) = delete;
  GamesServices& operator=(const GamesServices&) = delete;
  virtual ~GamesServices() = default;

  /// Initialises the platform with `configuration`. May be called again, on every sign-in attempt,
  /// without harm.
  virtual void InitializePlatform(const ClientConfiguration& configuration) = 0;
  /// Makes this platform the application's games service; the operations below work from then on
  /// (before it: not signed in, sign-in and reports answer false, screens show nothing).
  /// Needs InitializePlatform first. Repeatable.
  virtual void Activate() = 0;

  /// The local user's signed-in flag: true only while the player is signed in.
  virtual bool IsAuthenticated() const = 0;
  /// Signs the local user in. `done` is called once when the attempt ends. A call while an attempt
  /// is under way joins that attempt (its callback is called with the same answer).
  virtual void Authenticate(CompletionCallback done) = 0;

  /// Reports `score` to the leaderboard `leaderboardId`; the service keeps the player's best.
  virtual void ReportScore(std::int64_t score, const std::string& leaderboardId, CompletionCallback done) = 0;
  /// Reports progress on `achievementId`, in percent (100.0 unlocks it). Reporting an achievement
  /// that is already unlocked is harmless.
  virtual void ReportProgress(const std::string& achievementId, double progress, CompletionCallback done) = 0;

  /// Shows all of the game's leaderboards over the game.
  virtual void ShowLeaderboardUI() = 0;
  /// Shows the game's achievements over the game.
  virtual void ShowAchievementsUI() = 0;
};

}  // namespace Sdk
