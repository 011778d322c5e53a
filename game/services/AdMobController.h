#pragma once
#include <string>

#include "engine/Scene.h"
#include "sdk/Advertising.h"

namespace Vendrisk {

class GameController;

/// The one component that talks to the advertising SDK: keeps a rewarded video loaded, shows
/// it on request and turns its reward into an ascension worth two red gems.
class AdMobController : public Engine::ComponentOf<AdMobController> {
 private:
  GameController* gameController = nullptr;

 public:
  AdMobController(std::string gameId = {}, std::string rewardedId = {});

  /// The ad network's application identifier (a setting).
  const std::string GameID;
  /// The ad network's rewarded ad unit identifier (a setting); the only one used for loading.
  const std::string rewardedTestID;
  /// The SDK's shared rewarded-video object, taken at scene start and at every load.
  Sdk::RewardBasedVideo* rewardedAd = nullptr;
  /// The one live component of this kind.
  static AdMobController* instance;
  /// The advertising SDK this build answers with (wired in the scene).
  Sdk::AdvertisingSdk* Sdk = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void LoadRewardedVideoDoubleGems();
  void ShowVideoAd();
  void HandleUserEarnedReward(Sdk::RewardBasedVideo& sender, const Sdk::Reward& args);
  void HandleRewardedAdClosed(Sdk::RewardBasedVideo& sender, const Sdk::EventArgs& args);
  /// The is-loaded query of `rewardedAd` (false before the SDK is reached).
  bool IsRewardedVideoLoaded() const { return rewardedAd != nullptr && rewardedAd->IsLoaded(); }
  /// Whether this component survives the loading of another scene.
  bool SurvivesSceneLoad() const { return survivesSceneLoad; }

 private:
  bool survivesSceneLoad = false;
};

}  // namespace Vendrisk
