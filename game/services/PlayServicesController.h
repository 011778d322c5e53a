#pragma once
#include <memory>
#include <string>

#include "engine/Scene.h"
#include "game/services/KorvathIds.h"
#include "sdk/GamesServices.h"

namespace Vendrisk {

/// The one component that talks to the games-services SDK: sign-in, the three leaderboards,
/// the twelve achievements and the service's two screens. Keeps no state of its own.
class PlayServicesController : public Engine::ComponentOf<PlayServicesController> {
 public:
  /// The games-services SDK this build answers with (wired in the scene).
  Sdk::GamesServices* Services = nullptr;
  /// The leaderboard and achievement identifiers (settings).
  KorvathIds Ids;

  void Start() override;
  void LoginUser();
  void AddNewScoreToLeaderboardRestarts(double restarts);
  void AddNewScoreToLeaderboardTouchs(double touchs);
  void AddNewScoreToLeaderboardMiners(double miners);
  void AddNewAchivement(const std::string& id);
  void ShowLeaderboard();
  void ShowAchivements();
  void CheckAchivementGold(double gold);
  void CheckAchivementTouch(double touch);
  void CheckAchivementImprovement(double improvements);
  void CheckAchivementAscension(double ascends);

 private:
  void PostScore(double counter, const std::string& leaderboard);
  void CheckLevels(double value, const std::string* const ids[3], const double thresholds[3]);
  /// Whether this sign-in was logged: several attempts may be under way at once, and the
  /// first that succeeds says so.
  std::shared_ptr<bool> loginLogged = std::make_shared<bool>(false);
};

}  // namespace Vendrisk
