#pragma once
#include "game/core/Constants.h"
#include "game/core/GameData.h"

namespace Vendrisk {

/// Gold gems one tap of the veins gives at touch level `tapLevel` (tapProductionBase each) with
/// `touchProductionLevel` red-gem levels, each adding the constants' per cent of it.
inline double TapGain(double tapLevel, double tapProductionBase, double touchProductionLevel, const Constants& c) {
  const double base = tapLevel * tapProductionBase;
  if (!(touchProductionLevel >= 1)) return base;
  return base + (base * (c.GetTouchProductionMultiplier() * touchProductionLevel)) / 100;
}

/// Gold gems one miner's delivery brings at gold-gain level `goldGainLevel` with
/// `minerProductionLevel` red-gem levels, each adding the constants' per cent of it.
inline double DeliveryGain(double goldGainLevel, double minerProductionLevel, const Constants& c) {
  const double gain = c.GetMinerGoldGain() + goldGainLevel * c.GetMinerGoldGainMultiplier();
  if (!(minerProductionLevel >= 1)) return gain;
  return gain + (gain * (c.GetMinerProductionMultiplier() * minerProductionLevel)) / 100;
}

/// Units a second a miner walks at walking-speed level `level`, from the record's base speed
/// and step per level, in 32-bit arithmetic.
inline float WalkSpeed(const GameData& g, double level) {
  const float added = static_cast<float>(level) * g.SpeedMinerWalkMultiplier;
  return g.SpeedMinerWalk + added;
}

/// Seconds a miner mines at mining-speed level `level`, from the record's base time and step
/// per level, in 32-bit arithmetic (at or below 0 the mining ends in the frame it starts).
inline float MiningTime(const GameData& g, double level) {
  const float takenOff = static_cast<float>(level) * g.SpeedMinerMiningMultiplier;
  return g.SpeedMinerMining - takenOff;
}

}  // namespace Vendrisk
