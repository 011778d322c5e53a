#pragma once
#include "engine/Scene.h"

namespace Vendrisk {

/// Ten fixed tuning values, read through their getters; not saved, never changed.
class Constants : public Engine::ComponentOf<Constants> {
 public:
  /// Per cent of a tap's gain added per touch-production level.
  double GetTouchProductionMultiplier() const { return TouchProductionMultiplier; }
  /// Per cent of a delivery added per miner-production level.
  double GetMinerProductionMultiplier() const { return MinerProductionMultiplier; }
  /// Gold gems of a delivery before levels.
  double GetMinerGoldGain() const { return MinerGoldGain; }
  /// Gold gems added to a delivery per gold-gain level.
  double GetMinerGoldGainMultiplier() const { return MinerGoldGainMultiplier; }
  double GetSpeedMinerWalkPriceBase() const { return SpeedMinerWalkPriceBase; }
  double GetSpeedMinerWalkPriceMultiplier() const { return SpeedMinerWalkPriceMultiplier; }
  double GetSpeedMinerMiningPriceBase() const { return SpeedMinerMiningPriceBase; }
  double GetSpeedMinerMiningPriceMultiplier() const { return SpeedMinerMiningPriceMultiplier; }
  /// Gold gems of the first ascension goal.
  double GetRedGemObjective() const { return RedGemObjective; }
  /// Growth of the ascension goal.
  double GetRedGemObjectiveMultiplier() const { return RedGemObjectiveMultiplier; }

 private:
  double TouchProductionMultiplier = 100;
  double MinerProductionMultiplier = 100;
  double MinerGoldGain = 50;
  double MinerGoldGainMultiplier = 50;
  double SpeedMinerWalkPriceBase = 10;
  double SpeedMinerWalkPriceMultiplier = 2;
  double SpeedMinerMiningPriceBase = 10;
  double SpeedMinerMiningPriceMultiplier = 2;
  double RedGemObjective = 10000;
  double RedGemObjectiveMultiplier = 10000;
};

}  // namespace Vendrisk
