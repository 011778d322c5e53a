// Scene start, per-frame step, gold display, panels, switches' icons, video button and the
// rating invitation of UIController.
#include "game/ui/UIController.h"

#include "engine/Device.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/format/FormatNumbers.h"
#include "game/services/AdMobController.h"
#include "game/services/PlayServicesController.h"

namespace Vendrisk {

namespace {

// Null widgets are skipped, so one left unwired does not stop the rest of its group from being
// switched.
void SetShown(Engine::Component* widget, bool shown) {
  if (widget != nullptr) widget->Object().SetActive(shown);
}

}  // namespace

void UIController::Start() {
  culture = Engine::Culture::FromName("es-ES", &GetScene().GetLog());
  Engine::Scene& scene = GetScene();
  // These lookups must come before HiddenPanels, which writes through gameController, and before
  // the refreshes, which work on the same game state.
  gameController = scene.FindComponentWithTag<GameController>("GameController");
  playServicesController = scene.FindComponentWithTag<PlayServicesController>("GooglePlay");
  constants = scene.FindComponentWithTag<Constants>("Constants");
  miners = scene.FindWithTag("Miners");
  admobController = scene.FindComponentWithTag<AdMobController>("AdMob");
  HiddenPanels();
  // Each row refresh ends with a save. One that cannot be written (a full disk) is logged and
  // the rest of the screen is still drawn; the next save writes the record again.
  for (void (UIController::*refresh)() : {&UIController::UpdateTextLevelPriceTouch, &UIController::UpdateTextNumberPriceMiner,
                                           &UIController::UpdateTextLevelSpeed, &UIController::UpdateTextLevelGoldGain,
                                           &UIController::UpdateTextLevelSpeedMining}) {
    // Each refresh gets a guard of its own, so one that fails does not keep the later ones from
    // running.
    scene.Guard("Start", [this, refresh] { (this->*refresh)(); });
  }
  UpdateTextPercentageRedGem();
  CheckGoldBuyButtons();
  UpdateTextRedGemAvailable();
  UpdateTextTouchProduction();
  UpdateTextMaxMiners();
  UpdateTextMinerProduction();
  UpdateTextPriceUpgradesRedGems();
  UpdateUIByLanguage();
  // HiddenPanels leaves the rating invitation alone, so it is put away here; CheckScorePanel
  // decides from the next Update on whether it shows.
  SetShown(PanelScore, false);
}

void UIController::Update() {
  UpdateTextPercentageRedGem();
  CheckGoldBuyButtons();
  UpdateTextRedGemAvailable();
  UpdateTextPriceUpgradesRedGems();
  if (PanelAscendShowed) {
    AnimationButtonVideoAscend();
  } else {
    // With the ascension panel closed the animation goes back to its first frame, so the panel
    // next opens there. The direction flag is not reset, which AnimationButtonVideoAscend allows
    // for.
    actualVideoRedGem = 0;
  }
  // Runs after the button checks, so what the invitation hides stays hidden for this frame
  // whatever they did.
  CheckScorePanel();
  UpdateTextVersion();
}

void UIController::CheckGoldBuyButtons() {
  CheckButtonImproveTouch();
  CheckButtonContratationNumber();
  CheckButtonMinerSpeed();
  CheckButtonMinerGoldGain();
  CheckButtonMiningSpeed();
}

void UIController::UpdateTextGoldGems(double goldGems) { TextGoldGems->text = FormatNumbers::GetNumberWithText(goldGems); }

void UIController::SetBuyButtonsShown(bool shown) {
  for (Engine::Component* button : {ButtonImproveTouch, ButtonContratationMiner, ButtonMinerSpeed, ButtonMinerGoldChain, ButtonMiningSpeed}) {
    SetShown(button, shown);
  }
}

void UIController::ShowButtonsImprove() { SetBuyButtonsShown(true); }

void UIController::HiddenButtonsImprove() { SetBuyButtonsShown(false); }

void UIController::SetTopButtonsShown(bool shown) {
  for (Engine::Component* button : {ButtonSettings, ButtonRedGems, ButtonLeaderboard, ButtonAchievements}) SetShown(button, shown);
}

// Returns to the main screen from any of the three panels. If a rating invitation is still
// pending, the next CheckScorePanel finds both panel flags false and brings it up, hiding these
// buttons again.
void UIController::HiddenPanels() {
  SetShown(PanelSettings, false);
  SetShown(PanelAscend, false);
  SetShown(PanelRedGems, false);
  SetTopButtonsShown(true);
  PanelShowed = false;
  PanelAscendShowed = false;
  ShowButtonsImprove();
  gameController->AscendInProgress = false;
}

// The icons are redrawn before the panel appears, so it opens with the saved music and sound
// choices. PanelShowed also holds back a pending rating invitation.
void UIController::ShowPanelSettings() {
  UpdateIconsSoundAndMusic();
  SetShown(PanelSettings, true);
  SetTopButtonsShown(false);
  PanelShowed = true;
  PanelAscendShowed = false;
  HiddenButtonsImprove();
}

void UIController::CloseScorePanel() {
  SetShown(PanelScore, false);
  EndScorePanel();
}

void UIController::OpenGooglePlay() {
  // The click is recorded and saved before the device is asked to open the page, so the record
  // does not depend on the game still running afterwards. Only a reported failure takes it back,
  // with a second save.
  gameController->GameData->ClickedLink = true;
  gameController->SaveGame();
  SetShown(PanelScore, false);
  std::string why;
  if (!GetScene().GetDevice().OpenURL(RatingLink, why)) {
    // Not opened is not clicked: the invitation comes back as after its close control.
    GetScene().GetLog().Write("Could not open the rating link " + RatingLink + ": " + why);
    gameController->GameData->ClickedLink = false;
    gameController->SaveGame();
  }
  EndScorePanel();
}

// Shared end of the invitation, whether it was closed or followed. ShowScorePanel must be cleared
// here: while it is true the next CheckScorePanel would put the panel straight back.
void UIController::EndScorePanel() {
  gameController->StartTimerScorePanel = true;
  gameController->ShowScorePanel = false;
  SetTopButtonsShown(true);
  SetShown(ButtonAscend, true);
  SetShown(ButtonVideoAscend, false);
  ShowButtonsImprove();
  gameController->RestartTimerScorePanel();
  PanelScoreShowed = false;
}

void UIController::CheckScorePanel() {
  // ShowScorePanel is left as it is here, so an invitation that meets an open panel is only
  // postponed and appears once that panel closes.
  if (!gameController->ShowScorePanel || PanelShowed || PanelAscendShowed) {
    SetShown(PanelScore, false);
    PanelScoreShowed = false;
    return;
  }
  SetShown(PanelScore, true);
  // The timer is held for as long as the invitation is up; EndScorePanel starts it again.
  gameController->StartTimerScorePanel = false;
  SetTopButtonsShown(false);
  SetShown(ButtonAscend, false);
  SetShown(ButtonVideoAscend, false);
  HiddenButtonsImprove();
  PanelScoreShowed = true;
}

void UIController::UpdateIconsSoundAndMusic() {
  const GameData& g = *gameController->GameData;
  ImageMusic->sprite = g.Music ? MusicOn : MusicOff;
  ImageSound->sprite = g.Sound ? SoundOn : SoundOff;
}

// Steps the button's picture back and forth through VideoRedGem. With four frames the index runs
// 0, 1, 2, 3, 2, 1, 0, one step per 0.045 s at the fastest, since at most one step is taken per
// call.
void UIController::AnimationButtonVideoAscend() {
  Engine::ImageWidget* picture = ButtonVideoAscend->Object().GetComponent<Engine::ImageWidget>();
  // Without a loaded video the button cannot be pressed. Frame and timer are kept, so the
  // animation carries on from the same place when a video arrives.
  if (!admobController->IsRewardedVideoLoaded()) {
    ButtonVideoAscend->interactable = false;
    if (picture != nullptr) picture->sprite = SpriteVideoAdDisabled;
    return;
  }
  ButtonVideoAscend->interactable = true;
  timeChangeSpriteButtonVideoAdd -= GetScene().GetTime().deltaTime;
  if (timeChangeSpriteButtonVideoAdd > 0) return;
  const int32_t frames = static_cast<int32_t>(VideoRedGem.size());
  if (positiveVideoButtonAnimation) {
    actualVideoRedGem = actualVideoRedGem + 1;
    if (actualVideoRedGem == frames - 1) positiveVideoButtonAnimation = false;
  } else {
    actualVideoRedGem = actualVideoRedGem - 1;
    if (actualVideoRedGem == 0) {
      positiveVideoButtonAnimation = true;
    } else if (actualVideoRedGem < 0) {
      // Reached when the panel was closed while the frames ran backwards: Update set the index to
      // 0 but the direction stayed negative, so the step gives -1. The index returns to 0 and the
      // direction turns forward.
      positiveVideoButtonAnimation = true;
      actualVideoRedGem = 0;
    }
  }
  // Fewer than two frames cannot ping-pong: stay on the first rather than read past the end.
  if (actualVideoRedGem >= frames) actualVideoRedGem = frames > 0 ? frames - 1 : 0;
  if (picture != nullptr && frames > 0) picture->sprite = VideoRedGem[static_cast<std::size_t>(actualVideoRedGem)];
  timeChangeSpriteButtonVideoAdd = 0.045f;
}

void UIController::UpdateTextVersion() { TextVersion->text = GetScene().GetDevice().version; }

// Names and sources are paired by index, so GemSounds must return the fields in the order of this
// list. A source not wired yet is passed on as a null pointer, which the visitor has to expect.
void UIController::ForEachSound(const std::function<void(std::string_view, Engine::AudioSource*)>& visit) const {
  const auto sounds = GemSounds();
  static constexpr std::string_view names[] = {"AudioGem1", "AudioGem2", "AudioGem3", "AudioGem4", "AudioGem5",
                                               "AudioGem6", "AudioGem7", "AudioGem8", "AudioGem9", "AudioGem10"};
  for (std::size_t i = 0; i < sounds.size(); ++i) visit(names[i], sounds[i]);
}

}  // namespace Vendrisk
