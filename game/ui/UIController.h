#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Culture.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "game/ui/LocalisedTexts.h"
#include "game/ui/WidgetField.h"

namespace Vendrisk {

enum class LevelUpgrade;  // game/upgrades/GoldPrices.h

class GameController;
class PlayServicesController;
class AdMobController;
class Constants;

/// The screen: gold balance, the five gold-upgrade rows, the ascension gauge and button, the
/// four panels, the buttons that open them, the music and sound icons and the version text.
/// One class; its operations are defined in the folder of the subsystem they belong to.
class UIController : public Engine::ComponentOf<UIController> {
 public:
  // Panels (shown by activating their objects).
  Engine::ImageWidget* PanelSettings = nullptr;
  Engine::ImageWidget* PanelAscend = nullptr;
  Engine::ImageWidget* PanelRedGems = nullptr;
  /// The rating invitation.
  Engine::ImageWidget* PanelScore = nullptr;
  /// Parent of the gain labels.
  Engine::Canvas* CanvasMain = nullptr;
  /// Pixel font of the gain labels.
  const Engine::Font* VT323 = nullptr;
  /// Ascension gauge; its fill amount (0 to 1) shows the progress.
  Engine::ImageWidget* ImageRedGem = nullptr;
  Engine::ImageWidget* ImageFlagLanguage = nullptr;
  Engine::Text* TextPercentageRedGem = nullptr;
  Engine::Text* TextGoldGems = nullptr;
  // Values and prices of the gold-upgrade rows.
  Engine::Text* TextLevelTouch = nullptr;
  Engine::Text* TextPriceTouch = nullptr;
  Engine::Text* TextNumberMiners = nullptr;
  Engine::Text* TextPriceContratationMiner = nullptr;
  Engine::Text* TextLevelSpeed = nullptr;
  Engine::Text* TextPriceLevelSpeed = nullptr;
  Engine::Text* TextLevelGoldGain = nullptr;
  Engine::Text* TextPriceLevelGoldGain = nullptr;
  Engine::Text* TextLevelMiningSpeed = nullptr;
  Engine::Text* TextPriceLevelMiningSpeed = nullptr;
  /// Caption of the ascend button; its colour pulses.
  Engine::Text* TextAscend = nullptr;
  // Red-gem balance and upgrades.
  Engine::Text* TextRedGemAvailable = nullptr;
  Engine::Text* TextTouchProductionLevel = nullptr;
  Engine::Text* TextTouchProduction = nullptr;
  Engine::Text* TextMaxMinerContratationLevel = nullptr;
  Engine::Text* TextMaxMinerContratationProduction = nullptr;
  Engine::Text* TextMinerProductionLevel = nullptr;
  Engine::Text* TextMinerContratationProduction = nullptr;
  Engine::Text* TextIncreaseMinerProductionPrice = nullptr;
  Engine::Text* TextIncreaseTouchProductionPrice = nullptr;
  Engine::Text* TextIncreaseMaxMinerContratationPrice = nullptr;
  // Price captions hidden with their prices.
  Engine::Text* TextTitlePriceContratationMiner = nullptr;
  Engine::Text* TextTitlePriceLevelSpeed = nullptr;
  Engine::Text* TextTitlePriceLevelMiningSpeed = nullptr;
  Engine::Text* TextVersion = nullptr;

 private:
  GameController* gameController = nullptr;
  PlayServicesController* playServicesController = nullptr;
  AdMobController* admobController = nullptr;
  /// Parent of every miner; carries the miner roster.
  Engine::GameObject* miners = nullptr;

 public:
  Engine::Button* ButtonSettings = nullptr;
  Engine::Button* ButtonAscend = nullptr;
  Engine::Button* ButtonVideoAscend = nullptr;
  Engine::Button* ButtonRedGems = nullptr;
  Engine::Button* ButtonLeaderboard = nullptr;
  Engine::Button* ButtonAchievements = nullptr;
  // The five gold buy buttons, shown and hidden together.
  Engine::Button* ButtonImproveTouch = nullptr;
  Engine::Button* ButtonContratationMiner = nullptr;
  Engine::Button* ButtonMinerSpeed = nullptr;
  Engine::Button* ButtonMinerGoldChain = nullptr;
  Engine::Button* ButtonMiningSpeed = nullptr;
  // The red-gem buy buttons.
  Engine::Button* ButtonIncreaseMinerProduction = nullptr;
  Engine::Button* ButtonIncreaseTouchProduction = nullptr;
  Engine::Button* ButtonIncreaseMaxMinerContratation = nullptr;
  /// Direction of the ascend caption's colour pulse.
  bool TransitionToRed = false;
  bool TransitionToWhite = false;

 private:
  float timeChangeSpriteButtonVideoAdd = 0.045f;  ///< seconds to the next video-button frame

 public:
  /// The settings, ascension or red-gem panel is open.
  bool PanelShowed = false;
  /// The ascension panel is open.
  bool PanelAscendShowed = false;

 private:
  bool positiveVideoButtonAnimation = true;

 public:
  /// The rating invitation is on screen.
  bool PanelScoreShowed = false;
  /// Frames of the video-button animation, at least two.
  std::vector<const Engine::Sprite*> VideoRedGem;

 private:
  int32_t actualVideoRedGem = 0;

 public:
  const Engine::Sprite* SpriteGoldGem = nullptr;
  const Engine::Sprite* FlagUnitedKingdom = nullptr;
  const Engine::Sprite* FlagSpain = nullptr;
  const Engine::Sprite* FlagPortugal = nullptr;
  const Engine::Sprite* FlagItaly = nullptr;
  const Engine::Sprite* FlagGermany = nullptr;
  const Engine::Sprite* FlagFrance = nullptr;
  /// The video button's picture while no video is loaded.
  const Engine::Sprite* SpriteVideoAdDisabled = nullptr;
  Engine::ImageWidget* ImageGoldGemContratationMiner = nullptr;
  Engine::ImageWidget* ImageGoldGemWalkMiner = nullptr;
  Engine::ImageWidget* ImageGoldGemMiningMiner = nullptr;

 private:
  /// "es-ES", for the gauge's percentage text.
  Engine::Culture culture;

 public:
  // Captions in the current language.
  Engine::Text* TextMusic = nullptr;
  Engine::Text* TextSound = nullptr;
  Engine::Text* TextLanguage = nullptr;
  Engine::Text* TextTitleAscend = nullptr;
  Engine::Text* TextInfoRedGem = nullptr;
  Engine::Text* TextWinOneRedGem = nullptr;
  Engine::Text* TextWinTwoRedGem = nullptr;
  Engine::Text* TextTitleMinerProduction = nullptr;
  Engine::Text* TextTitleMinerProductionLevel = nullptr;
  Engine::Text* TextTitleMinerContratationProduction = nullptr;
  Engine::Text* TextTitleIncreaseMinerProduction = nullptr;
  Engine::Text* TextTitleIncreaseMinerProductionPrice = nullptr;
  Engine::Text* TextTitleTouchProduction = nullptr;
  Engine::Text* TextTitleTouchProductionLevel = nullptr;
  Engine::Text* TextTitleTouchProductionUI = nullptr;
  Engine::Text* TextTitleIncreaseTouchProduction = nullptr;
  Engine::Text* TextTitleIncreaseTouchProductionPrice = nullptr;
  Engine::Text* TextTitleMaxMinerContratation = nullptr;
  Engine::Text* TextTitleMaxMinerContratationLevel = nullptr;
  Engine::Text* TextTitleMaxMinerContratationProduction = nullptr;
  Engine::Text* TextTitleIncreaseMaxMinerContratation = nullptr;
  Engine::Text* TextTitleIncreaseMaxMinerContratationPrice = nullptr;
  Engine::Text* TextTitleRedGemAvailable = nullptr;
  Engine::Text* TextTitleTouch = nullptr;
  Engine::Text* TextTitleLevelTouch = nullptr;
  Engine::Text* TextTitlePriceTouch = nullptr;
  Engine::Text* TextTitleContratation = nullptr;
  Engine::Text* TextTitleNumberMiners = nullptr;
  Engine::Text* TextTitlePriceContratationMinerUI = nullptr;
  Engine::Text* TextTitleSpeed = nullptr;
  Engine::Text* TextTitleLevelSpeed = nullptr;
  Engine::Text* TextTitlePriceLevelSpeedUI = nullptr;
  Engine::Text* TextTitleGoldGain = nullptr;
  Engine::Text* TextTitleLevelGoldGain = nullptr;
  Engine::Text* TextTitlePriceLevelGoldGain = nullptr;
  Engine::Text* TextTitleMiningSpeed = nullptr;
  Engine::Text* TextTitleLevelMiningSpeed = nullptr;
  Engine::Text* TextTitlePriceLevelMiningSpeedUI = nullptr;
  Engine::Text* TextAscendUI = nullptr;
  Engine::Text* TextButtonGooglePlay = nullptr;
  Engine::Text* TextGooglePlay = nullptr;
  // Gem sounds of deliveries, a pool scanned in this order.
  Engine::AudioSource* AudioGem1 = nullptr;
  Engine::AudioSource* AudioGem2 = nullptr;
  Engine::AudioSource* AudioGem3 = nullptr;
  Engine::AudioSource* AudioGem4 = nullptr;
  Engine::AudioSource* AudioGem5 = nullptr;
  Engine::AudioSource* AudioGem6 = nullptr;
  Engine::AudioSource* AudioGem7 = nullptr;
  Engine::AudioSource* AudioGem8 = nullptr;
  Engine::AudioSource* AudioGem9 = nullptr;
  Engine::AudioSource* AudioGem10 = nullptr;
  const Engine::Sprite* MusicOn = nullptr;
  const Engine::Sprite* MusicOff = nullptr;
  const Engine::Sprite* SoundOn = nullptr;
  const Engine::Sprite* SoundOff = nullptr;
  Engine::ImageWidget* ImageMusic = nullptr;
  Engine::ImageWidget* ImageSound = nullptr;

 private:
  Constants* constants = nullptr;

 public:
  /// Store page the rating invitation opens (a setting).
  std::string RatingLink;

  // Engine steps (ui/).
  void Start() override;
  void Update() override;

  // Main screen and panels (ui/).
  void UpdateTextGoldGems(double goldGems);
  void HiddenPanels();
  void ShowPanelSettings();
  void ShowButtonsImprove();
  void HiddenButtonsImprove();
  void UpdateIconsSoundAndMusic();
  void AnimationButtonVideoAscend();
  void CheckScorePanel();
  void CloseScorePanel();
  void OpenGooglePlay();

  // Languages (ui/).
  void UpdateUIByLanguage();
  void ChangeLanguage();

  // Gain labels and gem sound (mine/).
  /// A rising "+N" label at a random one of the spots.
  void GenerateGoldGemText(const std::vector<Engine::GameObject*>& pointsCounterFloating, double quantity);
  void PlaySoundGem();

  // Gold upgrades (upgrades/).
  void ImproveTouch();
  void HireMiner();
  void ImproveSpeedWalkMiner();
  void ImproveMinerGoldGain();
  void ImproveMinerSpeedMining();
  void UpdateTextLevelPriceTouch();
  void UpdateTextNumberPriceMiner();
  void UpdateTextLevelSpeed();
  void UpdateTextLevelGoldGain();
  void UpdateTextLevelSpeedMining();
  void CheckButtonImproveTouch();
  void CheckButtonContratationNumber();
  void CheckButtonMinerSpeed();
  void CheckButtonMinerGoldGain();
  void CheckButtonMiningSpeed();

  // Ascension (upgrades/).
  void UpdateTextPercentageRedGem();
  void CheckButtonAscend(double percentage);
  void ShowPanelAscend();
  void ShowPanelRedGem();

  // Red-gem upgrades (upgrades/).
  void ImproveTouchProduction();
  void ImproveMaxMiners();
  void ImproveMinerProduction();
  void UpdateTextTouchProduction();
  void UpdateTextMaxMiners();
  void UpdateTextMinerProduction();
  void UpdateTextPriceUpgradesRedGems();
  void CheckButtonsUpgradeRedGems(double priceMinerProduction, double priceTouchProduction, double priceMaximumMiners);
  void UpdateTextRedGemAvailable();

  /// The widget fields by name, the snapshot's and the wiring's: 53, then the captions (UIControllerWidgets.h).
  static constexpr std::size_t WidgetCount = 53 + CaptionCount;
  static const std::array<WidgetField<UIController>, WidgetCount> Widgets;
  /// Every sound-source field by its field name (ui/).
  void ForEachSound(const std::function<void(std::string_view, Engine::AudioSource*)>& visit) const;
  /// Current frame of the video-button animation (for snapshots).
  int32_t VideoFrame() const { return actualVideoRedGem; }

  // Prices shared by the buy operations, the button checks and what the screen shows (upgrades/).
  /// Gold-gem price of the next level of `upgrade` (its row in GoldPrices.h).
  double Price(LevelUpgrade upgrade) const;
  /// Gold-gem price of the next touch level; 10 in a fresh game.
  double PriceTouch() const;
  /// Gold-gem price of the next walking-speed level; 10 in a fresh game.
  double PriceSpeedWalk() const;
  /// Gold-gem price of the next gold-gain level; 100 in a fresh game.
  double PriceGoldGain() const;
  /// Gold-gem price of the next mining-speed level; 10 in a fresh game.
  double PriceSpeedMining() const;
  /// Gold-gem price of the next miner; 50 for the first.
  double PriceHire() const;
  /// Miners that may be hired in a run; 10 before any maximum-miners level.
  double HiringCap() const;
  /// Gold gems of the current run's ascension goal; 10000 before the first ascension.
  double Objective() const;
  /// Red-gem price of an upgrade at `level`: firstPrice at 0, level x multiplier from 1 on.
  static double RedGemPrice(double level, double firstPrice, double multiplier);

 private:
  void UpdateTextVersion();
  /// The five buy buttons shown or hidden together.
  void SetBuyButtonsShown(bool shown);
  /// The top bar's settings, red-gem, leaderboard and achievement buttons shown or hidden together.
  void SetTopButtonsShown(bool shown);
  /// The five gold buy-button checks, in their fixed order.
  void CheckGoldBuyButtons();
  /// The rating invitation ends: its timer counts again from 300 s, the main buttons come back.
  void EndScorePanel();
  /// One level of `upgrade` bought if the balance allows (price paid, level and improvement
  /// count raised, the gold text redrawn); false and nothing changed otherwise.
  bool BuyLevel(LevelUpgrade upgrade);
  /// One red-gem level bought if the balance allows, then its texts redrawn and the game saved.
  void BuyRedGemLevel(double& level, double firstPrice, double multiplier, void (UIController::*refresh)());
  std::array<Engine::AudioSource*, 10> GemSounds() const;
};

}  // namespace Vendrisk

#include "game/ui/UIControllerWidgets.h"
