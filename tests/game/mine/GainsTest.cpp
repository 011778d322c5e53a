#include "game/mine/Gains.h"

#include <gtest/gtest.h>

namespace {

using Vendrisk::Constants;

// The game's constants: +100 % per production level, deliveries of 50 + 50 per gold-gain level.
TEST(GainsTest, TapGainAddsItsPerCentFromTheFirstProductionLevel) {
  const Constants c;
  struct Row {
    double tapLevel, base, production, gain;
  };
  const Row rows[] = {{1, 1, 0, 1},      {3, 2.5, 0, 7.5}, {1, 1, 1, 2}, {2, 1, 3, 8},
                      {0, 5, 4, 0},      // no touch level: nothing to add to
                      {3, 1.3, 1, 7.8},  // base 3.9 + 3.9 x 100 / 100, in that order
                      {1, 1, 0.5, 1}};   // below the first production level the base alone
  for (const Row& r : rows) {
    EXPECT_DOUBLE_EQ(Vendrisk::TapGain(r.tapLevel, r.base, r.production, c), r.gain)
        << r.tapLevel << " x " << r.base << ", production " << r.production;
  }
}

TEST(GainsTest, DeliveryGainGrowsWithGoldGainThenProduction) {
  const Constants c;
  struct Row {
    double goldLevel, production, gain;
  };
  const Row rows[] = {{0, 0, 50}, {1, 0, 100}, {3, 0, 200}, {1, 1, 200}, {1, 2, 300}, {2, 0.5, 150}};
  for (const Row& r : rows) {
    EXPECT_DOUBLE_EQ(Vendrisk::DeliveryGain(r.goldLevel, r.production, c), r.gain) << r.goldLevel << ", production " << r.production;
  }
}

}  // namespace
