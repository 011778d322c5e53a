#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/DataController.h"
#include "game/core/SaveFormat.h"
#include "tests/game/SceneFixture.h"
#include "tests/game/mine/MineTestKit.h"

namespace {

using App::Testing::GameFixture;
using MineTest::Body;
using MineTest::Miners;
using MineTest::SpriteName;
using Vendrisk::MinerController;

constexpr float Dt60 = 1.0f / 60.0f;
constexpr float PhysicsStep = 0.02f;
// Walking speed and full mining time with the default record, in 32-bit arithmetic.
const float DefaultSpeed = 1.4f + static_cast<float>(1.0) * 0.05f;
const float DefaultMiningTime = 10.0f - static_cast<float>(1.0) * 0.05f;

/// The miner as it stands at the end of one frame.
struct FrameState {
  Engine::Vec3 position;
  Engine::Vec2 velocity;
  bool walking, mining, withGold, left, right, cart, mirrored;
  float timeMining;
  std::string sprite;
  bool recordInStep;  // the record with the miner's id holds the miner's state
  int saves;
  double gold;
  int labels;
  int gemSounds;
};

FrameState Observe(GameFixture& f, const MinerController& m) {
  FrameState s{};
  s.position = m.Object().Position();
  s.velocity = Body(m).Velocity();
  s.walking = m.Walking;
  s.mining = m.Mining;
  s.withGold = m.WalkingWithGold;
  s.left = m.Left;
  s.right = m.Right;
  s.cart = m.Cart() != nullptr && m.Cart()->ActiveInHierarchy();
  s.mirrored = m.Renderer()->flipX;
  s.timeMining = m.TimeMining;
  s.sprite = SpriteName(m);
  s.recordInStep = false;
  for (const auto& r : f.Data().Miners) {
    if (r.Id != m.Id) continue;
    s.recordInStep = r.Walking == m.Walking && r.Mining == m.Mining && r.WalkingWithGold == m.WalkingWithGold &&
                     r.PositionX == s.position.x && r.PositionY == s.position.y && r.PositionZ == s.position.z &&
                     r.Left == m.Left && r.Right == m.Right && r.TimeMining == m.TimeMining;
    break;
  }
  s.saves = f.AppRef().Handles().dataController->SaveCount();
  s.gold = f.Data().GoldGems;
  s.labels = MineTest::CountNamed(f, "TextFloating");
  s.gemSounds = MineTest::PlayingGemSounds(f);
  return s;
}

/// Runs `frames` frames, observing the first miner after each.
std::vector<FrameState> Trace(GameFixture& f, int frames) {
  std::vector<FrameState> trace;
  for (int i = 0; i < frames; ++i) {
    f.Run("frames 1");
    const auto miners = Miners(f);
    if (miners.empty()) ADD_FAILURE() << "no miner";
    if (miners.empty()) break;
    trace.push_back(Observe(f, *miners[0]));
  }
  return trace;
}

/// Hires one miner with the hiring button (the button follows the balance one frame later).
void Hire(GameFixture& f) {
  f.Run("frames 1\nset GoldGems 50\nframes 1\npress ButtonContratationMiner");
  ASSERT_EQ(Miners(f).size(), 1u);
}

/// Frame index of the first frame from `from` on that satisfies `pred`, or -1.
template <class Pred>
int FirstFrom(const std::vector<FrameState>& t, int from, Pred pred) {
  for (int i = from; i < static_cast<int>(t.size()); ++i) {
    if (pred(t[static_cast<std::size_t>(i)])) return i;
  }
  return -1;
}

/// Frames a 32-bit countdown from `start` lasts before reaching 0 or less (the last one included).
int CountdownFrames(float start, float dt) {
  int n = 0;
  for (float t = start; t > 0; t -= dt) ++n;
  return n;
}

TEST(MinerTest, WalksMinesCarriesAndDeliversOnRealPhysics) {
  GameFixture f;
  Hire(f);
  const int savesAtHire = f.AppRef().Handles().dataController->SaveCount();
  const std::vector<FrameState> t = Trace(f, 1000);
  ASSERT_EQ(t.size(), 1000u);

  const int contact = FirstFrom(t, 0, [](const FrameState& s) { return s.mining; });
  ASSERT_GT(contact, 60) << "the miner reaches the veins";
  const int mined = FirstFrom(t, contact, [](const FrameState& s) { return !s.mining; });
  ASSERT_GT(mined, contact);
  const int delivered = FirstFrom(t, mined, [](const FrameState& s) { return s.walking; });
  ASSERT_GT(delivered, mined) << "the miner delivers at the house";

  // Walking left: every physics step moves it by speed x step, at the speed of the record's levels.
  int steps = 0;
  for (int i = 1; i < contact; ++i) {
    const FrameState& s = t[static_cast<std::size_t>(i)];
    SCOPED_TRACE("walking frame " + std::to_string(i));
    EXPECT_TRUE(s.walking && s.left && !s.right && s.mirrored);
    EXPECT_FALSE(s.cart);
    EXPECT_EQ(s.velocity.x, -DefaultSpeed);
    EXPECT_NEAR(s.position.y, -0.61f, 0.02f) << "standing on the ground";
    const float dx = s.position.x - t[static_cast<std::size_t>(i - 1)].position.x;
    if (dx != 0) {
      ++steps;
      EXPECT_NEAR(dx, -DefaultSpeed * PhysicsStep, 1e-5f);
    }
  }
  const float walked = t[static_cast<std::size_t>(contact - 1)].position.x - t[0].position.x;
  EXPECT_NEAR(walked / (static_cast<float>(steps) * PhysicsStep), -1.45f, 1e-4f);
  EXPECT_EQ(t[static_cast<std::size_t>(contact)].saves, t[static_cast<std::size_t>(contact - 1)].saves + 1)
      << "reaching the veins saves";

  // Mining: held where it touched the veins, for the full mining time in 32-bit frame time.
  const FrameState& atVeins = t[static_cast<std::size_t>(contact)];
  for (int i = contact; i < mined; ++i) {
    const FrameState& s = t[static_cast<std::size_t>(i)];
    EXPECT_EQ(s.position.x, atVeins.position.x);
    EXPECT_EQ(s.position.y, atVeins.position.y);
    EXPECT_FALSE(s.cart);
    if (i > contact) {
      EXPECT_LT(s.timeMining, t[static_cast<std::size_t>(i - 1)].timeMining);
    }
  }
  EXPECT_EQ(mined - contact + 1, CountdownFrames(DefaultMiningTime, Dt60))
      << "the last countdown frame ends the mining";
  EXPECT_NEAR((mined - contact + 1) * Dt60, 9.95f, Dt60);

  // Walking back right with the cart shown, not mirrored.
  for (int i = mined; i < delivered; ++i) {
    const FrameState& s = t[static_cast<std::size_t>(i)];
    SCOPED_TRACE("walking back, frame " + std::to_string(i));
    EXPECT_TRUE(s.withGold && s.cart);
    EXPECT_EQ(s.timeMining, DefaultMiningTime) << "a full mining time whenever it is not mining";
    if (i > mined) {
      // It turns in its first frame with gold.
      EXPECT_TRUE(s.right && !s.left && !s.mirrored);
      EXPECT_EQ(s.velocity.x, DefaultSpeed);
    }
    EXPECT_EQ(s.gold, 0);
  }

  // The delivery: 100 gold gems, two saves, a label by the house and a gem sound.
  const FrameState& d = t[static_cast<std::size_t>(delivered)];
  EXPECT_EQ(d.gold, 100);
  EXPECT_EQ(f.Data().GoldGemsTotal, 100);
  EXPECT_EQ(d.saves, t[static_cast<std::size_t>(delivered - 1)].saves + 2);
  EXPECT_EQ(d.labels, 1);
  EXPECT_EQ(d.gemSounds, 1);
  EXPECT_TRUE(d.left && d.mirrored && !d.cart);
  EXPECT_EQ(d.saves, savesAtHire + 3) << "one save at the veins, two at the house, nothing else";
  EXPECT_EQ(f.Snap()["labels"].size(), 0u) << "the label has gone after 1.8 s";

  // The record follows the miner every frame; the mirroring follows Left.
  for (std::size_t i = 0; i < t.size(); ++i) {
    ASSERT_TRUE(t[i].recordInStep) << "frame " << i;
    ASSERT_EQ(t[i].mirrored, t[i].left) << "frame " << i;
    ASSERT_EQ(t[i].cart, t[i].withGold) << "frame " << i;
  }

  // Animation: frames change 0.5 s after creation, then every 0.1 s (32-bit frame time).
  std::vector<int> expectedChanges;
  float timer = 0.5f;
  for (int i = 0; i < static_cast<int>(t.size()); ++i) {
    timer -= Dt60;
    if (timer <= 0) {
      expectedChanges.push_back(i);
      timer = 0.1f;
    }
  }
  EXPECT_EQ(t[0].sprite, "miner_walk_0") << "the template's picture until the first change";
  int walkChange = 0;
  int mineChange = 0;
  int afterDelivery = 0;
  for (const int i : expectedChanges) {
    const FrameState& s = t[static_cast<std::size_t>(i)];
    SCOPED_TRACE("frame change at frame " + std::to_string(i));
    if (s.mining) {
      EXPECT_EQ(s.sprite, "miner_mine_" + std::to_string(mineChange++ % 3));
    } else if (i < delivered) {
      // A new miner starts its walk at frame 1; the walk back goes on from there.
      EXPECT_EQ(s.sprite, "miner_walk_" + std::to_string((1 + walkChange++) % 4));
    } else {
      EXPECT_EQ(s.sprite, "miner_walk_" + std::to_string(afterDelivery++ % 4)) << "the walk restarts at 0";
    }
  }
  EXPECT_GE(afterDelivery, 5);
  for (std::size_t i = 1; i < t.size(); ++i) {
    const bool change = std::find(expectedChanges.begin(), expectedChanges.end(), static_cast<int>(i)) != expectedChanges.end();
    if (!change) {
      ASSERT_EQ(t[i].sprite, t[i - 1].sprite) << "between changes the picture holds, frame " << i;
    }
  }
}

// The mining frame index is kept from one visit to the veins to the next: a visit goes on with
// the frame after the last one the visit before showed. At 1.25 s of mining a visit shows ten or
// eleven frames (one each 7 frames at 60 fps), not a whole number of three-frame cycles, so a
// restart at the first frame shows.
TEST(MinerTest, EachVisitToTheVeinsGoesOnWithTheMiningFrameAfterTheLastOneShown) {
  GameFixture f;
  f.Run("set SpeedLevelMinerMining 175");  // 10 - 175 x 0.05 = 1.25 s
  Hire(f);
  const std::vector<FrameState> t = Trace(f, 1200);
  std::vector<int> changesPerVisit;
  int shown = 0;
  float timer = 0.5f;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (i > 0 && t[i].mining && !t[i - 1].mining) changesPerVisit.push_back(0);
    timer -= Dt60;
    if (timer > 0) continue;
    timer = 0.1f;
    if (!t[i].sprite.starts_with("miner_mine_")) continue;
    ASSERT_FALSE(changesPerVisit.empty()) << "a mining frame before the first visit, frame " << i;
    ++changesPerVisit.back();
    EXPECT_EQ(t[i].sprite, "miner_mine_" + std::to_string(shown++ % 3))
        << "change " << changesPerVisit.back() << " of visit " << changesPerVisit.size() << ", frame " << i;
  }
  ASSERT_GE(changesPerVisit.size(), 2u) << "two visits to the veins";
  ASSERT_NE(changesPerVisit[0] % 3, 0) << "a first visit of whole cycles would hide a restart";
}

TEST(MinerTest, DeliveryFollowsMinerProduction) {
  struct Row {
    const char* level;
    double delivered;
    const char* goldGainLevel = "1";
  };
  const Row rows[] = {
      {"0", 100}, {"0.5", 100}, {"1", 200}, {"2", 300},
      // 50 + 4 x 50 = 250, doubled at production level 1.
      {"1", 500, "4"},
      // 50 + 14448655878620 x 50, then (gain x (100 x 33)) / 100 added: with these the other
      // orders of the same operations (gain x (1 + 33), gain x 100 x 33 / 100) round differently.
      {"33", 2.4562714993655704e16, "14448655878620"},
  };
  for (const Row r : rows) {
    SCOPED_TRACE(std::string("LevelMinerProduction ") + r.level + ", LevelMinerGoldGain " + r.goldGainLevel);
    GameFixture f;
    Hire(f);
    // A quick trip: mining takes one frame's worth of time.
    f.Run(std::string("set LevelMinerProduction ") + r.level + "\nset LevelMinerGoldGain " + r.goldGainLevel +
          "\nset SpeedLevelMinerMining 199.9");
    const std::vector<FrameState> t = Trace(f, 600);
    const int delivered = FirstFrom(t, 1, [](const FrameState& s) { return s.gold > 0; });
    ASSERT_GT(delivered, 0);
    EXPECT_EQ(t[static_cast<std::size_t>(delivered)].gold, r.delivered);
    EXPECT_EQ(t[static_cast<std::size_t>(delivered)].saves, t[static_cast<std::size_t>(delivered - 1)].saves + 2);
  }
}

// Walking speed and mining time in 32-bit arithmetic, the product rounded before the sum: at
// these levels computing in 64 bits and rounding once gives the neighbouring float.
TEST(MinerTest, SpeedAndMiningTimeFollowTheRecordIn32BitArithmetic) {
  struct Row {
    const char* setLines;
    float speed;
    float miningTime;
  };
  const Row rows[] = {
      {"set SpeedLevelMinerWalk 6\nset SpeedLevelMinerMining 42", 0x1.b33334p+0f, 0x1.f99998p+2f},
      {"set SpeedLevelMinerWalk 11\nset SpeedLevelMinerMining 47", 0x1.f33334p+0f, 0x1.e99998p+2f},
      {"set SpeedLevelMinerWalk 99\nset SpeedLevelMinerMining 160", 0x1.966668p+2f, 2.0f},
      // Tuning values that a save carries: 0.7 + 7 x 0.3 and 20 - 13 x 0.15.
      {"set SpeedMinerWalk 0.7\nset SpeedMinerWalkMultiplier 0.3\nset SpeedLevelMinerWalk 7\n"
       "set SpeedMinerMining 20\nset SpeedMinerMiningMultiplier 0.15\nset SpeedLevelMinerMining 13",
       0x1.666668p+1f, 0x1.20ccccp+4f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.setLines);
    GameFixture f;
    Hire(f);
    f.Run(std::string(r.setLines) + "\nframes 2");
    const MinerController& m = *Miners(f)[0];
    ASSERT_TRUE(m.Walking);
    EXPECT_EQ(m.Speed(), r.speed);
    EXPECT_EQ(Body(m).Velocity().x, -r.speed);
    EXPECT_EQ(m.TimeMining, r.miningTime) << "a full mining time while walking";
    EXPECT_EQ(f.Data().Miners[0].TimeMining, r.miningTime);
  }
}

// The mining countdown, the animation timer and the walk all run on frame time.
TEST(MinerTest, TimersFollowTheFrameTimeAt30And50FramesPerSecond) {
  for (const float fps : {30.0f, 50.0f}) {
    SCOPED_TRACE("fps " + std::to_string(fps));
    const float dt = 1.0f / fps;
    GameFixture f({.fps = fps});
    Hire(f);
    const std::vector<FrameState> t = Trace(f, static_cast<int>(fps) * 30);
    const int contact = FirstFrom(t, 0, [](const FrameState& s) { return s.mining; });
    ASSERT_GT(contact, 0);
    const int mined = FirstFrom(t, contact, [](const FrameState& s) { return !s.mining; });
    ASSERT_GT(mined, contact);
    EXPECT_EQ(mined - contact + 1, CountdownFrames(DefaultMiningTime, dt));
    const int delivered = FirstFrom(t, mined, [](const FrameState& s) { return s.walking; });
    ASSERT_GT(delivered, mined);
    EXPECT_EQ(t[static_cast<std::size_t>(delivered)].gold, 100);

    // The walk to the veins takes as long in seconds as at 60 fps: about 4.7 units at 1.45.
    const float walked = t[static_cast<std::size_t>(contact - 1)].position.x - t[0].position.x;
    EXPECT_NEAR(walked / (static_cast<float>(contact) * dt), -DefaultSpeed, 0.1f);

    // Picture changes 0.5 s after creation, then every 0.1 s, on the first frame at or after each.
    float timer = 0.5f;
    for (std::size_t i = 0; i < t.size(); ++i) {
      timer -= dt;
      const bool change = timer <= 0;
      if (change) timer = 0.1f;
      if (i == 0) continue;
      if (!change) {
        ASSERT_EQ(t[i].sprite, t[i - 1].sprite) << "frame " << i;
      } else if (static_cast<int>(i) < contact) {
        ASSERT_NE(t[i].sprite, t[i - 1].sprite) << "a frame change on the way to the veins, frame " << i;
      }
    }
  }
}

// The house pays whatever the miner carries: one saved walking towards the veins while still
// inside the house's collider is paid a trip and keeps walking left.
TEST(MinerTest, AnEmptyHandedMinerTouchingTheHouseIsPaidAndWalksOn) {
  App::Testing::TempFolder folder;
  {
    GameData g;
    GameData::Miner r;
    r.Walking = true;
    r.Left = true;
    r.PositionX = 2.2f;  // inside the house door's collider
    r.PositionY = -0.61f;
    r.TimeMining = DefaultMiningTime;
    g.Miners.Add(r);
    g.HiredMiners = 1;
    App::Testing::WriteSave(folder, g);
  }
  GameFixture f({}, folder.Path() / "data");
  const std::vector<FrameState> t = Trace(f, 10);
  const int paid = FirstFrom(t, 0, [](const FrameState& s) { return s.gold > 0; });
  ASSERT_GE(paid, 0) << "the contact with the house pays";
  const FrameState& s = t[static_cast<std::size_t>(paid)];
  EXPECT_EQ(s.gold, 100);
  EXPECT_EQ(f.Data().GoldGemsTotal, 100);
  EXPECT_EQ(s.labels, 1);
  EXPECT_EQ(s.gemSounds, 1);
  EXPECT_TRUE(s.walking && s.left && !s.withGold && !s.mining);
  EXPECT_LT(t.back().velocity.x, 0) << "still walking left";
  EXPECT_EQ(t.back().gold, 100) << "paid once";
}

TEST(MinerTest, AtTheMiningCapTheMinerLeavesTheVeinsInTheFrameOfTheContact) {
  GameFixture f;
  Hire(f);
  f.Run("set SpeedLevelMinerMining 200");
  const std::vector<FrameState> t = Trace(f, 400);
  EXPECT_EQ(FirstFrom(t, 0, [](const FrameState& s) { return s.mining; }), -1)
      << "no frame ends with the miner still mining";
  const int left = FirstFrom(t, 0, [](const FrameState& s) { return !s.walking; });
  ASSERT_GT(left, 0);
  const FrameState& s = t[static_cast<std::size_t>(left)];
  EXPECT_TRUE(s.withGold && s.cart);
  EXPECT_EQ(s.timeMining, 0.0f) << "the full mining time at the cap";
  EXPECT_EQ(s.saves, t[static_cast<std::size_t>(left - 1)].saves + 1) << "the contact saved";
  const int moved = FirstFrom(t, left + 1, [&](const FrameState& later) { return later.position.x != s.position.x; });
  ASSERT_GT(moved, left);
  EXPECT_GT(t[static_cast<std::size_t>(moved)].position.x, s.position.x) << "it walks back to the house";
  EXPECT_LE(moved - left, 3) << "from the first physics step after its next frame";
}

TEST(MinerTest, AWalkingSpeedUpgradeTakesEffectWithinTwoFrames) {
  GameFixture f;
  Hire(f);
  f.Run("frames 60\nset GoldGems 1000000\nframes 1");
  MinerController& m = *Miners(f)[0];
  ASSERT_TRUE(m.Walking);
  EXPECT_EQ(Body(m).Velocity().x, -DefaultSpeed);
  f.Run("press ButtonMinerSpeed");
  ASSERT_EQ(f.Data().SpeedLevelMinerWalk, 2);
  const float faster = 1.4f + static_cast<float>(2.0) * 0.05f;
  f.Run("frames 1");
  EXPECT_EQ(m.Speed(), faster);
  EXPECT_EQ(Body(m).Velocity().x, -faster) << "two frames after the purchase";
  int steps = 0;
  for (int i = 0; i < 6; ++i) {
    const float x = m.Object().Position().x;
    f.Run("frames 1");
    const float dx = m.Object().Position().x - x;
    if (dx == 0) continue;
    ++steps;
    EXPECT_NEAR(dx, -faster * PhysicsStep, 1e-5f);
  }
  EXPECT_GE(steps, 4);
}

// The miner's own reading of the record, on a bare scene holding only the record, the constants
// and one miner wired by hand: speed SpeedMinerWalk + level x multiplier and full mining time
// SpeedMinerMining - level x multiplier, in 32-bit arithmetic (the same values as through the
// whole game above).
TEST(MinerTest, OnABareSceneSpeedAndMiningTimeAreTheMinersReadingOfTheRecord) {
  auto levels = [](double walk, double mining) {
    GameData g;
    g.SpeedLevelMinerWalk = walk;
    g.SpeedLevelMinerMining = mining;
    return g;
  };
  // Tuning values that a save carries: 0.7 + 7 x 0.3 and 20 - 13 x 0.15.
  GameData tuned = levels(7, 13);
  tuned.SpeedMinerWalk = 0.7f;
  tuned.SpeedMinerWalkMultiplier = 0.3f;
  tuned.SpeedMinerMining = 20;
  tuned.SpeedMinerMiningMultiplier = 0.15f;
  struct Row {
    GameData record;
    float speed;
    float miningTime;
  };
  const Row rows[] = {
      {levels(6, 42), 0x1.b33334p+0f, 0x1.f99998p+2f},
      {levels(99, 160), 0x1.966668p+2f, 2.0f},
      {tuned, 0x1.666668p+1f, 0x1.20ccccp+4f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.record.SpeedLevelMinerWalk);
    Vendrisk::Testing::SceneFixture s(r.record);
    Engine::GameObject& o = s.Object("Miner");
    o.AddComponent<Engine::SpriteRenderer>();
    o.AddComponent<Engine::Rigidbody2D>().gravityScale = 0;
    auto& m = o.AddComponent<MinerController>();
    m.Walking = true;
    s.Load();
    s.Frames(1);
    EXPECT_EQ(m.Speed(), r.speed);
    EXPECT_EQ(Body(m).Velocity().x, -r.speed);
    EXPECT_EQ(m.TimeMining, r.miningTime);
  }
}

}  // namespace
