/*
 * Keeps one rewarded video ready and turns a watched one into an ascension. Awake lets a single
 * component live on as the shared instance; Start initializes the SDK and requests the first
 * video, and the closed event requests the next, so the cycle keeps itself going.
 */
#include "game/services/AdMobController.h"

#include "game/core/GameController.h"

namespace Vendrisk {

AdMobController* AdMobController::instance = nullptr;

AdMobController::AdMobController(std::string gameId, std::string rewardedId)
    : GameID(std::move(gameId)), rewardedTestID(std::move(rewardedId)) {}

void AdMobController::Awake() {
  gameController = GetScene().FindComponentWithTag<GameController>("GameController");
  if (instance != nullptr && instance != this) {
    // The later component gives way. Its OnDestroy leaves the shared pointer alone, because that
    // pointer names the earlier one.
    GetScene().Destroy(Object());
    return;
  }
  instance = this;
  survivesSceneLoad = true;
}

void AdMobController::OnDestroy() {
  if (instance == this) instance = nullptr;
  if (rewardedAd != nullptr) {
    // The handlers capture this component, so they must be detached before it is gone.
    rewardedAd->RewardEvent().Detach(this);
    rewardedAd->ClosedEvent().Detach(this);
  }
}

void AdMobController::Start() {
  Sdk->Initialize(GameID);
  rewardedAd = &Sdk->RewardedVideo();
  LoadRewardedVideoDoubleGems();
}

void AdMobController::LoadRewardedVideoDoubleGems() {
  rewardedAd = &Sdk->RewardedVideo();
  const Sdk::AdRequest request{};
  rewardedAd->LoadAd(request, rewardedTestID);
  // Attaching under this component's token is a no-op once attached: one reward, one ascension.
  rewardedAd->RewardEvent().Attach(this, [this](Sdk::RewardBasedVideo& s, const Sdk::Reward& r) { HandleUserEarnedReward(s, r); });
  rewardedAd->ClosedEvent().Attach(this, [this](Sdk::RewardBasedVideo& s, const Sdk::EventArgs& a) { HandleRewardedAdClosed(s, a); });
}

void AdMobController::ShowVideoAd() {
  if (rewardedAd != nullptr && rewardedAd->IsLoaded()) {
    rewardedAd->Show();
  } else {
    // With no video ready, this call only requests one; showing it takes another call.
    LoadRewardedVideoDoubleGems();
  }
}

void AdMobController::HandleUserEarnedReward(Sdk::RewardBasedVideo&, const Sdk::Reward&) { gameController->AscendGame(2); }

void AdMobController::HandleRewardedAdClosed(Sdk::RewardBasedVideo&, const Sdk::EventArgs&) { LoadRewardedVideoDoubleGems(); }

}  // namespace Vendrisk
