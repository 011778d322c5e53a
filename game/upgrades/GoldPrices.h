#pragma once
#include <limits>

#include "game/core/Constants.h"
#include "game/core/GameData.h"
#include "game/core/SaveFormat.h"

namespace Vendrisk {

/// Price of a level upgrade at level L with base B and multiplier M: B below level 2, else
/// (L - 1) x (B x M), multiplied in that order.
inline double LevelPrice(double level, double base, double multiplier) {
  if (level < 2) return base;
  return (level - 1) * (base * multiplier);
}

/// The four gold upgrades bought by level (hiring has prices of its own: HirePrice).
enum class LevelUpgrade { Touch, SpeedWalk, GoldGain, SpeedMining };

/// One level upgrade's row: where its level lives, what its price is made of, and its top.
struct LevelRow {
  double GameData::*level;
  double base;
  double multiplier;
  double max;  ///< infinity where the level has no top
  /// The price of the next level.
  double Price(const GameData& g) const { return LevelPrice(g.*level, base, multiplier); }
};

/// The row of `upgrade`: the touch and gold-gain prices are in the record, the speed prices are
/// constants and the speeds have a top.
inline LevelRow RowOf(LevelUpgrade upgrade, const GameData& g, const Constants& c) {
  constexpr double none = std::numeric_limits<double>::infinity();
  switch (upgrade) {
    case LevelUpgrade::Touch: return {&GameData::TapLevel, g.TapPriceBase, static_cast<double>(g.TapPriceMultiplier), none};
    case LevelUpgrade::SpeedWalk:
      return {&GameData::SpeedLevelMinerWalk, c.GetSpeedMinerWalkPriceBase(), c.GetSpeedMinerWalkPriceMultiplier(),
              g.SpeedMinerWalkMaxLevel};
    case LevelUpgrade::GoldGain:
      return {&GameData::LevelMinerGoldGain, g.MinerGoldGainPriceBase, g.MinerGoldGainPriceMultiplier, none};
    case LevelUpgrade::SpeedMining: break;
  }
  return {&GameData::SpeedLevelMinerMining, c.GetSpeedMinerMiningPriceBase(), c.GetSpeedMinerMiningPriceMultiplier(),
          g.SpeedMinerMiningMaxLevel};
}

/// Price of the next hire with `hired` miners already hired.
inline double HirePrice(const GameData& g, double hired) {
  if (hired <= 0) return g.HireMinerPriceBase;
  return (g.HireMinerPriceBase * g.HireMinerPriceMultiplier) * hired;
}

/// How many miners may be hired in this run: never more than the game plays.
inline double HiringCap(const GameData& g) {
  const double cap = static_cast<double>(g.MaxHiredMiners) + g.MaximumMinerMultiplier * g.LevelMaximumMiners;
  return cap > static_cast<double>(MaxMiners) ? static_cast<double>(MaxMiners) : cap;  // NaN stays NaN: no hiring
}

}  // namespace Vendrisk
