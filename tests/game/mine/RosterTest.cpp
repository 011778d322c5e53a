#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "game/core/SaveFormat.h"
#include "game/mine/MinersGenerator.h"
#include "tests/game/SceneFixture.h"
#include "tests/game/mine/MineTestKit.h"

namespace {

using App::Testing::GameFixture;
using App::Testing::TempFolder;
using MineTest::Miners;
using Vendrisk::MinerController;

constexpr float Dt60 = 1.0f / 60.0f;
constexpr float GroundY = -0.61f;  // where a miner stands on the floor

GameData::Miner Record(double id, Engine::Vec3 at, bool walking, bool mining, bool withGold, float timeMining) {
  GameData::Miner r;
  r.Id = id;
  r.Walking = walking;
  r.Mining = mining;
  r.WalkingWithGold = withGold;
  r.PositionX = at.x;
  r.PositionY = at.y;
  r.PositionZ = at.z;
  r.Left = walking || mining;
  r.Right = withGold;
  r.TimeMining = timeMining;
  return r;
}

void WriteSave(const std::filesystem::path& folder, const std::vector<GameData::Miner>& records) {
  GameData g;
  for (const auto& r : records) g.Miners.Add(r);
  g.HiredMiners = static_cast<int32_t>(records.size());
  App::Testing::WriteSaveIn(folder, g);
}

MinerController* MinerAt(GameFixture& f, float x) {
  for (MinerController* m : Miners(f)) {
    if (m->Object().Position().x == x) return m;
  }
  return nullptr;
}

TEST(RosterTest, HiresGetIdsInListOrderAndSpawnAtTheMarkerWalkingLeft) {
  GameFixture f;
  f.Run("frames 1\nset GoldGems 100000\nframes 1");
  const Engine::Vec3 marker = f.AppRef().Scene().FindWithTag("OriginMiners")->Position();
  for (int i = 0; i < 3; ++i) f.Run("press ButtonContratationMiner");
  ASSERT_EQ(f.Data().Miners.size(), 3u);
  const auto miners = Miners(f);
  ASSERT_EQ(miners.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("miner " + std::to_string(i));
    EXPECT_EQ(f.Data().Miners[i].Id, static_cast<double>(i));
    EXPECT_EQ(miners[i]->Id, static_cast<double>(i));
    EXPECT_TRUE(miners[i]->Walking && miners[i]->Left);
    EXPECT_EQ(miners[i]->TimeMining, 10.0f - 0.05f);
    EXPECT_EQ(miners[i]->Object().Parent(), f.AppRef().Scene().FindWithTag("Miners"));
  }
  // The newest one has not run a frame yet: it still stands on the marker.
  EXPECT_EQ(miners[2]->Object().Position().x, marker.x);
  EXPECT_EQ(miners[2]->Object().Position().y, marker.y);
}

// Two hires a frame apart: each hire's save holds the miners made before their first frame.
// Their records start as the miners do, so a game killed then brings them back walking out from
// the marker as they were, with nothing to mend.
TEST(RosterTest, MinersSavedBeforeTheirFirstFrameComeBackAsTheyStarted) {
  GameFixture f;
  f.Run("frames 1\nset GoldGems 100000\nframes 1\npress ButtonContratationMiner\npress ButtonContratationMiner");
  const Engine::Vec3 marker = f.AppRef().Scene().FindWithTag("OriginMiners")->Position();
  const GameData disk = f.OnDisk();
  ASSERT_EQ(disk.Miners.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("miner " + std::to_string(i));
    EXPECT_TRUE(disk.Miners[i].Walking && disk.Miners[i].Left);
    EXPECT_EQ(disk.Miners[i].PositionX, marker.x);
    EXPECT_EQ(disk.Miners[i].PositionY, marker.y);
    EXPECT_EQ(disk.Miners[i].TimeMining, 10.0f - 0.05f);
  }
  f.Restart();
  f.Run("seconds 2");
  for (const std::string& line : f.AppRef().GetLog().Lines()) EXPECT_EQ(line.find("Miner "), std::string::npos) << line;
  const auto miners = Miners(f);
  ASSERT_EQ(miners.size(), 2u);
  for (const MinerController* m : miners) {
    EXPECT_TRUE(m->Walking);
    EXPECT_LT(m->Object().Position().x, marker.x - 0.5f) << "on its way to the veins";
  }
}

const Engine::Vec3 atVeins{-1.935f, GroundY, 0};
const Engine::Vec3 homeward{0.0f, GroundY, 0};
const Engine::Vec3 outward{0.8f, GroundY, 0};
// Stored in the order 2, 0, 1: one walking home with gold, one mining with 3.25 s left, one walking out.
const std::vector<GameData::Miner> Stored = {Record(2, homeward, false, false, true, 9.95f),
                                             Record(0, atVeins, false, true, false, 3.25f),
                                             Record(1, outward, true, false, false, 9.95f)};

TEST(RosterTest, RestoresEveryRecordUnderItsOwnIdWhateverTheListOrder) {
  // The roster on its own, given the list as stored: records are found by id.
  GameFixture f;
  f.Data().Miners = Engine::List<GameData::Miner>();
  for (const auto& r : Stored) f.Data().Miners.Add(r);
  f.Run("frames 1");
  const auto miners = Miners(f);
  ASSERT_EQ(miners.size(), 3u);
  EXPECT_EQ(miners[0]->Object().Position().x, atVeins.x);
  EXPECT_TRUE(miners[0]->Mining);
  EXPECT_EQ(miners[1]->Object().Position().x, outward.x);
  EXPECT_TRUE(miners[1]->Walking);
  EXPECT_EQ(miners[2]->Object().Position().x, homeward.x);
  EXPECT_TRUE(miners[2]->WalkingWithGold);
  // Created in id order.
  const auto& children = f.AppRef().Scene().FindWithTag("Miners")->Children();
  ASSERT_EQ(children.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(children[i + 1], &miners[i]->Object());
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(f.Data().Miners[k].PositionX, Stored[k].PositionX) << "record " << k;
}

TEST(RosterTest, RestoresSavedMinersWhereAndAsTheyWereWhateverTheListOrder) {
  TempFolder folder;
  WriteSave(folder.Path(), Stored);
  GameFixture f({}, folder.Path());
  f.Run("frames 1");
  const auto miners = Miners(f);
  ASSERT_EQ(miners.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(miners[i]->Id, static_cast<double>(i));

  MinerController* mining = MinerAt(f, atVeins.x);
  ASSERT_NE(mining, nullptr) << "the mining miner is where it was saved";
  EXPECT_TRUE(mining->Mining && !mining->Walking && !mining->WalkingWithGold);
  EXPECT_EQ(mining->TimeMining, 3.25f - Dt60) << "it resumes with the time it had left";
  EXPECT_EQ(mining->Object().Position().y, GroundY);

  // The other two have had a frame without a physics step, so they still stand where they were.
  MinerController* carrying = MinerAt(f, homeward.x);
  ASSERT_NE(carrying, nullptr);
  EXPECT_TRUE(carrying->WalkingWithGold && carrying->Right && !carrying->Left);
  EXPECT_TRUE(carrying->Cart()->ActiveInHierarchy()) << "its cart shows from its first frame";
  MinerController* walking = MinerAt(f, outward.x);
  ASSERT_NE(walking, nullptr);
  EXPECT_TRUE(walking->Walking && walking->Left);
  EXPECT_FALSE(walking->Cart()->ActiveInHierarchy());

  // Every record is the state of the miner with its id (a valid order of ids is kept as saved).
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(f.Data().Miners[k].Id, Stored[k].Id) << "record " << k;
  for (MinerController* m : miners) {
    const auto& list = f.Data().Miners;
    const auto found = std::find_if(list.begin(), list.end(), [m](const GameData::Miner& r) { return r.Id == m->Id; });
    ASSERT_NE(found, list.end());
    const auto& r = *found;
    EXPECT_EQ(r.PositionX, m->Object().Position().x);
    EXPECT_EQ(r.Mining, m->Mining);
  }

  // The mining one stays put until its time has run out, then heads home; the others walk.
  int miningFrames = 1;
  while (mining->Mining && miningFrames < 1000) {
    f.Run("frames 1");
    ++miningFrames;
    ASSERT_EQ(mining->Object().Position().x, atVeins.x);
    ASSERT_EQ(mining->Object().Position().y, GroundY);
    if (miningFrames == 10) {
      EXPECT_GT(carrying->Object().Position().x, homeward.x) << "towards the house";
      EXPECT_LT(walking->Object().Position().x, outward.x) << "towards the veins";
    }
  }
  int expected = 0;
  for (float t = 3.25f; t > 0; t -= Dt60) ++expected;
  EXPECT_EQ(miningFrames, expected);
  EXPECT_TRUE(mining->WalkingWithGold);
  EXPECT_EQ(f.Data().GoldGems, 100) << "the carrying miner has delivered meanwhile";
  f.Run("frames 30");
  EXPECT_GT(mining->Object().Position().x, atVeins.x + 0.3f);
}

TEST(RosterTest, ASaveWithIdsOutsideTheListPositionsIsRenumberedAndPlays) {
  TempFolder folder;
  WriteSave(folder.Path(), {Record(5, {0.0f, GroundY, 0}, true, false, false, 9.95f),
                            Record(7, {0.5f, GroundY, 0}, true, false, false, 9.95f),
                            Record(7, {1.0f, GroundY, 0}, false, false, true, 9.95f)});
  GameFixture f({}, folder.Path());
  f.Run("frames 1");
  ASSERT_EQ(f.Data().Miners.size(), 3u);
  const auto miners = Miners(f);
  ASSERT_EQ(miners.size(), 3u);
  const float xs[] = {0.0f, 0.5f, 1.0f};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(f.Data().Miners[i].Id, static_cast<double>(i)) << "ids are the list positions";
    EXPECT_EQ(miners[i]->Id, static_cast<double>(i));
    EXPECT_EQ(miners[i]->Object().Position().x, xs[i]) << "each record keeps its own miner";
  }
  EXPECT_TRUE(miners[2]->WalkingWithGold);
  f.Run("frames 120");
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(f.Data().Miners[i].PositionX, miners[i]->Object().Position().x);
}

TEST(RosterTest, AscensionRemovesEveryMinerButTheMarkerAndIdsStartAgain) {
  GameFixture f;
  f.Run("frames 1\nset GoldGems 100000\nframes 1\npress ButtonContratationMiner\npress ButtonContratationMiner\nframes 30");
  ASSERT_EQ(Miners(f).size(), 2u);
  // The list is replaced before the miners go at the end of the next frame: their last
  // frame finds no record and must skip its copy.
  f.Game().AscendGame(0);
  f.Run("frames 1");
  EXPECT_TRUE(Miners(f).empty());
  EXPECT_TRUE(f.Data().Miners.empty());
  const Engine::GameObject* roster = f.AppRef().Scene().FindWithTag("Miners");
  ASSERT_EQ(roster->Children().size(), 1u);
  EXPECT_EQ(roster->Children()[0]->Tag(), "OriginMiners");
  f.Game().MinersGenerator->GenerateNewMiner();
  f.Run("frames 1");
  ASSERT_EQ(Miners(f).size(), 1u);
  EXPECT_EQ(Miners(f)[0]->Id, 0);
  EXPECT_EQ(f.Data().Miners[0].Id, 0);
  EXPECT_EQ(f.Data().Miners[0].PositionX, Miners(f)[0]->Object().Position().x);
}

/// A bare scene with only the record, the constants and the roster wired by hand: the roster
/// object, its spawn marker and a miner template.
struct BareRoster {
  explicit BareRoster(const GameData& g = {}) : scene(g) {
    Engine::GameObject& rosterObject = scene.Object("Miners", "Miners");
    roster = &rosterObject.AddComponent<Vendrisk::MinersGenerator>();
    Engine::GameObject& origin = scene.scene->CreateObject("OriginMiners", &rosterObject);
    origin.SetTag("OriginMiners");
    origin.SetPosition(Spawn);
    Engine::GameObject& miner = scene.scene->CreateTemplate("Miner");
    miner.AddComponent<Engine::SpriteRenderer>();
    miner.AddComponent<Engine::Rigidbody2D>();
    miner.AddComponent<MinerController>();
    roster->Miner = &miner;
    roster->PlayfieldMin = {-3.6f, -1.0f};
    roster->PlayfieldMax = {3.6f, 6.4f};
    scene.Load();
  }
  /// The miners the roster made, in the order it made them.
  std::vector<MinerController*> Made() const {
    std::vector<MinerController*> made;
    for (Engine::GameObject* child : roster->Object().Children()) {
      if (auto* m = child->GetComponent<MinerController>()) made.push_back(m);
    }
    return made;
  }
  static constexpr Engine::Vec3 Spawn{1.3f, -0.6f, 0};
  Vendrisk::Testing::SceneFixture scene;
  Vendrisk::MinersGenerator* roster = nullptr;
};

// The roster alone: a hire is a copy of the template at the marker, under the roster, and its
// record starts as the miner does (the next id, walking left, there, a full mining time).
TEST(RosterTest, OnABareSceneAHireStartsAtTheMarkerWithItsRecordAsTheMiner) {
  GameData g;
  g.SpeedLevelMinerMining = 4;
  BareRoster b(g);
  b.roster->GenerateNewMiner();
  b.roster->GenerateNewMiner();
  const std::vector<MinerController*> made = b.Made();
  ASSERT_EQ(made.size(), 2u);
  const auto& records = b.scene.Record().Miners;
  ASSERT_EQ(records.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(made[k]->Id, static_cast<double>(k));
    EXPECT_TRUE(made[k]->Walking && made[k]->Left && !made[k]->Right && !made[k]->Mining && !made[k]->WalkingWithGold);
    EXPECT_EQ(made[k]->Object().Position().x, BareRoster::Spawn.x);
    EXPECT_EQ(made[k]->Object().Position().y, BareRoster::Spawn.y);
    const GameData::Miner& r = records[k];
    EXPECT_EQ(r.Id, static_cast<double>(k));
    EXPECT_TRUE(r.Walking && r.Left && !r.Right && !r.Mining && !r.WalkingWithGold);
    EXPECT_EQ(r.PositionX, BareRoster::Spawn.x);
    EXPECT_EQ(r.PositionY, BareRoster::Spawn.y);
    EXPECT_EQ(r.TimeMining, 10.0f - 4.0f * 0.05f);
    EXPECT_EQ(made[k]->TimeMining, r.TimeMining);
  }
}

// The roster alone, restoring records it is handed as they are (the save's own mending left
// out): one miner an id, from its first record, in id order; what could not be simulated
// mended, each with its line; an id with no record skipped with a line.
TEST(RosterTest, OnABareSceneRestoringMendsEachRecordItCannotSimulateAndSkipsMissingIds) {
  struct Case {
    const char* name;
    GameData::Miner record;
    Engine::Vec3 at;  // where the miner comes back
    bool walking, mining, left;
    float timeMining;
    const char* line;  // the log line, or nullptr
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"as saved", Record(0, {-1.0f, GroundY, 0}, false, true, false, 3.5f), {-1.0f, GroundY, 0}, false, true, true, 3.5f, nullptr},
      {"outside the playfield", Record(0, {-9.0f, GroundY, 0}, true, false, false, 9.95f), BareRoster::Spawn, true, false, true, 9.95f,
       "Miner 0: saved at (-9.000000, -0.610000, 0.000000), outside the playfield; put back at the spawn point"},
      {"idle", Record(0, {-1.0f, GroundY, 0}, false, false, false, 9.95f), {-1.0f, GroundY, 0}, true, false, true, 9.95f,
       "Miner 0: saved neither walking, mining nor carrying gold; set walking to the veins"},
      {"endless mining", Record(0, {-1.0f, GroundY, 0}, false, true, false, inf), {-1.0f, GroundY, 0}, false, true, true, 0.0f,
       "Miner 0: saved mining time inf; mining ends now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BareRoster b;
    auto& records = b.scene.Record().Miners;
    records.Add(c.record);
    records.Add(Record(2, {0.5f, GroundY, 0}, true, false, false, 9.95f));  // no miner 1
    records.Add(Record(0, {2.0f, GroundY, 0}, true, false, false, 9.95f));  // a second miner 0: not restored
    const std::size_t logged = b.scene.log.Lines().size();
    b.roster->GenerateLoadMiner();
    const std::vector<MinerController*> made = b.Made();
    ASSERT_EQ(made.size(), 2u);
    const MinerController& m = *made[0];
    EXPECT_EQ(m.Id, 0.0);
    EXPECT_EQ(m.Object().Position().x, c.at.x);
    EXPECT_EQ(m.Object().Position().y, c.at.y);
    EXPECT_EQ(m.Walking, c.walking);
    EXPECT_EQ(m.Mining, c.mining);
    EXPECT_EQ(m.Left, c.left);
    EXPECT_EQ(m.TimeMining, c.timeMining);
    EXPECT_EQ(made[1]->Id, 2.0);
    std::vector<std::string> lines(b.scene.log.Lines().begin() + static_cast<std::ptrdiff_t>(logged), b.scene.log.Lines().end());
    std::vector<std::string> expected;
    if (c.line != nullptr) expected.push_back(c.line);
    expected.push_back("Miner roster: no saved miner with id 1; skipped");
    EXPECT_EQ(lines, expected);
  }
}

}  // namespace
