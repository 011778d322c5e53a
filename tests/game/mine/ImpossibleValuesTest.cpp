// Saves written by another writer may carry values no game of ours produces: every number the
// mine floor hands to physics as NaN, infinite or the largest finite value, and miners placed
// for another layout. The game starts, runs, and keeps its miners in the playfield.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "game/core/SaveFormat.h"
#include "game/mine/MinersGenerator.h"
#include "tests/game/mine/MineTestKit.h"

namespace {

using App::Testing::GameFixture;
using App::Testing::TempFolder;
using App::Testing::WriteSave;
using MineTest::LogSince;
using MineTest::Miners;

/// Three miners: walking to the veins, mining, and carrying gold home, all on the floor.
GameData ThreeMiners() {
  // Ids run 0 to 2 in the order of the table, so a roster sorted by id gives the walker, the
  // digger and the carrier at indexes 0, 1 and 2. The facing follows from the load: only the
  // carrier looks right, towards the house.
  GameData g;
  const struct {
    float x;
    bool walking, mining, withGold;
  } at[] = {{0.5f, true, false, false}, {-1.9f, false, true, false}, {-0.5f, false, false, true}};
  for (int i = 0; i < 3; ++i) {
    GameData::Miner m;
    m.Id = i;
    m.PositionX = at[i].x;
    m.PositionY = -0.61f;
    m.Walking = at[i].walking;
    m.Mining = at[i].mining;
    m.WalkingWithGold = at[i].withGold;
    m.Left = !at[i].withGold;
    m.Right = at[i].withGold;
    m.TimeMining = 3;
    g.Miners.Add(m);
  }
  // Matches the number of records added above.
  g.HiredMiners = 3;
  return g;
}

// Bounds are inclusive and z is not looked at. A NaN in x or y makes its comparisons false, so
// such a point counts as outside.
bool Inside(const Vendrisk::MinersGenerator& roster, Engine::Vec3 p) {
  return p.x >= roster.PlayfieldMin.x && p.x <= roster.PlayfieldMax.x && p.y >= roster.PlayfieldMin.y && p.y <= roster.PlayfieldMax.y;
}

// Six fields times five values make thirty separate games, each with a single kind of bad number
// in an otherwise ordinary save.
TEST(ImpossibleValuesTest, EveryNumberThatReachesPhysicsMayBeAnything) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Runs parallel to the doubles below: index v picks the same kind of value at either width.
  const float floats[] = {nan, inf, -inf, FLT_MAX, -FLT_MAX};
  const double doubles[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, DBL_MAX, -DBL_MAX};
  const char* const fields[] = {"SpeedMinerWalk", "SpeedMinerWalkMultiplier", "SpeedLevelMinerWalk",
                                "PositionX", "PositionY", "PositionZ"};
  for (const char* field : fields) {
    for (int v = 0; v < 5; ++v) {
      const std::string name(field);
      // The trace prints the double even for float fields, so a failure with FLT_MAX is labelled
      // with the digits of DBL_MAX.
      SCOPED_TRACE(name + " = " + std::to_string(doubles[v]));
      GameData g = ThreeMiners();
      if (name == "SpeedMinerWalk") g.SpeedMinerWalk = floats[v];
      if (name == "SpeedMinerWalkMultiplier") g.SpeedMinerWalkMultiplier = floats[v];
      if (name == "SpeedLevelMinerWalk") g.SpeedLevelMinerWalk = doubles[v];
      // A bad position goes into all three records, so the walking, mining and carrying states
      // each meet it.
      for (std::size_t i = 0; i < g.Miners.size(); ++i) {
        if (name == "PositionX") g.Miners[i].PositionX = floats[v];
        if (name == "PositionY") g.Miners[i].PositionY = floats[v];
        if (name == "PositionZ") g.Miners[i].PositionZ = floats[v];
      }
      // Declared before the game, so the folder is destroyed after it.
      TempFolder folder;
      GameFixture f({}, WriteSave(folder, g));
      f.Run("seconds 3");  // the old abort came two frames in
      const auto& roster = *f.AppRef().Handles().minersGenerator;
      const auto miners = Miners(f);
      ASSERT_EQ(miners.size(), 3u);
      for (const auto* m : miners) {
        const Engine::Vec3 p = m->Object().Position();
        // Inside ignores z, so this is the only check that catches a bad depth.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << p.x << "," << p.y << "," << p.z;
        EXPECT_TRUE(Inside(roster, p)) << "miner " << m->Id << " at " << p.x << "," << p.y;
      }
      EXPECT_EQ(f.Data().Miners.size(), 3u) << "every record kept";
      f.Run("click Veins");
      // Reads the save file, not memory: the tap has to be counted and written out.
      EXPECT_EQ(f.OnDisk().TouchNumber, 1) << "and the game saves";
    }
  }
}

TEST(ImpossibleValuesTest, AMinerOutsideThePlayfieldGoesBackToTheSpawnPointAndDeliversAgain) {
  struct Case {
    const char* name;
    float x, y;
  };
  const Case cases[] = {
      {"below the floor of this scene", 0.0f, -1.5f},
      {"far below", 0.0f, -500.0f},
      {"left of the veins", -40.0f, -0.61f},
      {"right of the house", 40.0f, -0.61f},
      {"high above", 0.0f, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameData g = ThreeMiners();
    for (std::size_t i = 0; i < g.Miners.size(); ++i) {
      g.Miners[i].PositionX = c.x;
      g.Miners[i].PositionY = c.y;
    }
    TempFolder folder;
    GameFixture f({}, WriteSave(folder, g));
    // Taken before the first frame, so the lines written while that frame runs are counted below.
    const std::size_t log = MineTest::LogSize(f);
    f.Run("frames 1");
    const auto& roster = *f.AppRef().Handles().minersGenerator;
    const auto miners = Miners(f);
    ASSERT_EQ(miners.size(), 3u);
    EXPECT_TRUE(miners[0]->Walking && miners[1]->Mining && miners[2]->WalkingWithGold) << "each keeps its state";
    for (const auto* m : miners) {
      const Engine::Vec3 p = m->Object().Position();
      // The tolerance leaves room for a walker's first steps: at 1.45 units per second, a physics
      // step of 0.02 s moves it 0.029.
      EXPECT_NEAR(p.x, roster.SpawnPoint().x, 0.1f) << m->Id;
    }
    f.Run("seconds 1");
    for (const auto* m : miners) EXPECT_TRUE(Inside(roster, m->Object().Position())) << m->Id;
    int placed = 0;
    for (const std::string& line : LogSince(f, log)) {
      // Both phrases must be in the same line. The count covers the first frame and the second
      // after it, so a miner put back twice would raise it above 3.
      placed += line.find("saved at") != std::string::npos && line.find("spawn point") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(placed, 3) << "one line per miner put back as it is loaded";
    // Read after the miners have settled, so only deliveries of the next 30 seconds can raise it.
    const double gold = f.Data().GoldGems;
    f.Run("seconds 30");
    EXPECT_GT(f.Data().GoldGems, gold) << "the miners deliver again";
  }

  // A miner that leaves the playfield while playing goes back too, once.
  GameFixture f;
  // The frame between the gold and the press lets the hiring button follow the new balance.
  f.Run("set GoldGems 1000\nframes 1\npress ButtonContratationMiner\nframes 5");
  ASSERT_EQ(Miners(f).size(), 1u);
  // Taken after the hiring, so its own log lines stay out of the count.
  const std::size_t log = MineTest::LogSize(f);
  Miners(f)[0]->Object().SetPosition({0, -3, 0});
  f.Run("frames 3");
  const auto lines = LogSince(f, log);
  // Three frames pass but a single line is expected: the first return must leave the miner inside,
  // or more lines would follow.
  ASSERT_EQ(lines.size(), 1u);
  // A result of 0 from rfind at position 0 means the line starts with this text.
  EXPECT_EQ(lines[0].rfind("Miner 0 was at (", 0), 0u) << lines[0];
  // The line reports where the miner was found, not where it was put.
  EXPECT_NE(lines[0].find(", -3.0"), std::string::npos) << lines[0];
  EXPECT_NEAR(Miners(f)[0]->Object().Position().y, f.AppRef().Handles().minersGenerator->SpawnPoint().y, 0.1f);
}

}  // namespace
