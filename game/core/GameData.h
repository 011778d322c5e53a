#pragma once
#include <cstdint>

#include "engine/List.h"

/// The whole progress of a player: settings, currencies, levels, counters, the tuning
/// values that travel with the save, and one record per hired miner. Saved whole; the
/// field names, types and order are part of the save format.
class GameData {
 public:
  /// Interface language, stored as a signed 32-bit value (a damaged save may hold any value).
  enum class Language : int32_t { English = 0, Spanish = 1, Portugal = 2, Italy = 3, Germany = 4, France = 5 };

  /// One hired miner as saved; a new record is all zero or false.
  class Miner {
   public:
    double Id = 0;             ///< the list position at hiring time: 0, 1, 2, ...
    bool Walking = false;      ///< walking from the house to the veins
    bool Mining = false;       ///< mining at the veins
    bool WalkingWithGold = false;  ///< carrying gold back to the house
    float PositionX = 0;       ///< world position, units
    float PositionY = 0;
    float PositionZ = 0;
    bool Left = false;         ///< faces and walks left
    bool Right = false;        ///< faces and walks right
    float TimeMining = 0;      ///< mining seconds still to go
  };

  GameData() = default;

  bool Music = true;                     ///< background music on
  bool Sound = true;                     ///< sound effects on
  Language LanguageGame = Language::English;
  bool SoundAscend = true;               ///< the full-gauge sound is still due this run
  double GoldGems = 0;                   ///< spendable gold gems
  double GoldGemsTotal = 0;              ///< gold gems earned since the last ascension
  double RedGems = 0;                    ///< red gems held
  double RedGemNumberRestart = 0;        ///< ascensions made
  double TouchNumber = 0;                ///< taps on the veins, all time
  double HireMinersTotal = 0;            ///< miners hired, all time
  double ImprovementsTotal = 0;          ///< gold level upgrades bought, all time
  double TapLevel = 1;                   ///< touch level, >= 1
  double TapProductionBase = 1;          ///< gold gems per tap per touch level
  double TapPriceBase = 10;
  int32_t TapPriceMultiplier = 6;
  int32_t HiredMiners = 0;               ///< miners hired since the last ascension
  int32_t MaxHiredMiners = 10;           ///< hiring cap before maximum-miners levels
  double HireMinerPriceBase = 50;
  double HireMinerPriceMultiplier = 6;
  double SpeedLevelMinerWalk = 1;
  float SpeedMinerWalk = 1.4f;           ///< units per second before levels
  float SpeedMinerWalkMultiplier = 0.05f;  ///< units per second added per level
  double SpeedMinerWalkMaxLevel = 100;
  double SpeedLevelMinerMining = 1;
  float SpeedMinerMining = 10.0f;        ///< mining seconds before levels
  float SpeedMinerMiningMultiplier = 0.05f;  ///< seconds taken off per level
  double SpeedMinerMiningMaxLevel = 200;
  double LevelMinerGoldGain = 1;
  double MinerGoldGainPriceBase = 100;
  double MinerGoldGainPriceMultiplier = 3;
  double LevelTouchProduction = 0;       ///< red-gem upgrade level, >= 0
  double PriceTouchProduction = 1;
  double PriceTouchProductionMultiplier = 2;
  double LevelMinerProduction = 0;
  double PriceMinerProduction = 1;
  double PriceMinerProductionMultiplier = 2;
  double LevelMaximumMiners = 0;
  double MaximumMinerMultiplier = 10;    ///< miners added to the cap per level
  double PriceMaximumMiner = 1;
  double PriceMaximumMinerMultiplier = 2;
  Engine::List<Miner> Miners;            ///< one record per miner on the floor, hiring order
  bool ClickedLink = false;              ///< the rating page was opened
};
