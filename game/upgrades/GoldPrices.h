#pragma once
#include "game/core/GameData.h"
#include "game/core/SaveFormat.h"

namespace Vendrisk {

/// Price of a level upgrade at level L with base B and multiplier M: B below level 2, else
/// (L - 1) x (B x M), multiplied in that order.
inline double LevelPrice(double level, double base, double multiplier) {
  if (level < 2) return base;
  return (level - 1) * (base * multiplier);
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
