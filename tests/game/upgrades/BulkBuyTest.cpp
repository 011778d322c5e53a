#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "game/core/GameDataJson.h"
#include "game/core/SaveFormat.h"
#include "game/upgrades/BulkBuy.h"
#include "tests/GameFixture.h"

namespace {

using App::Testing::GameFixture;
using App::Testing::TempFolder;
using App::Testing::WriteSave;
namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Repeat(const std::string& lines, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += lines;
  return out;
}

using Row = Vendrisk::BulkBuy::Row;

Vendrisk::BulkBuy& Bulk(GameFixture& f) {
  Vendrisk::BulkBuy* found = nullptr;
  f.AppRef().Scene().ForEach<Vendrisk::BulkBuy>([&found](Vendrisk::BulkBuy& b) { found = &b; });
  return *found;
}

struct Case {
  const char* name;
  const char* button;
  Row row;
  int togglePresses;  // 1: x10, 2: Max
  int bought;         // how many the one press buys
  GameData start;
};

GameData With(double gold, void (*adjust)(GameData&) = nullptr) {
  GameData g;
  g.GoldGems = gold;
  if (adjust) adjust(g);
  return g;
}

// A bulk press and as many single presses, both from the same saved record and for as many
// frames (the world held still by a tiny frame time, so that the hired miners stand where they
// were made): every field of the record, the save file's bytes, the saves and the reports agree.
// The files are compared again after both quit.
TEST(BulkBuyTest, OneBulkPressEndsWhereAsManySinglePressesEnd) {
  const Case cases[] = {
      {"touch x10 with gold for more", "ButtonImproveTouch", Row::Touch, 1, 10, With(1e6)},
      {"mining speed x10 with gold for six", "ButtonMiningSpeed", Row::SpeedMining, 1, 6, With(320)},
      {"gold gain Max, exactly five paid", "ButtonMinerGoldChain", Row::GoldGain, 2, 5, With(3100)},
      {"gold gain Max, one gold short of five", "ButtonMinerGoldChain", Row::GoldGain, 2, 4, With(3099)},
      {"walking speed Max stops at the top level", "ButtonMinerSpeed", Row::SpeedWalk, 2, 5, With(1e9, [](GameData& g) { g.SpeedLevelMinerWalk = 95; })},
      {"walking speed Max stops at the saved top level", "ButtonMinerSpeed", Row::SpeedWalk, 2, 3,
       With(1e9, [](GameData& g) { g.SpeedMinerWalkMaxLevel = 40, g.SpeedMinerMiningMaxLevel = 70, g.SpeedLevelMinerWalk = 37; })},
      {"mining speed Max stops at the saved top level", "ButtonMiningSpeed", Row::SpeedMining, 2, 3,
       With(1e9, [](GameData& g) { g.SpeedMinerWalkMaxLevel = 40, g.SpeedMinerMiningMaxLevel = 70, g.SpeedLevelMinerMining = 67; })},
      {"hire Max, four paid", "ButtonContratationMiner", Row::Hire, 2, 4, With(1850)},
      {"hire Max stops at the hiring cap", "ButtonContratationMiner", Row::Hire, 2, 10, With(1e9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder bulkFolder;
    TempFolder singleFolder;
    GameFixture bulk({}, WriteSave(bulkFolder, c.start));
    GameFixture single({}, WriteSave(singleFolder, c.start));
    const std::string toggles = Repeat("press ButtonBulk\n", c.togglePresses);
    const std::string press = std::string("press ") + c.button + "\n";
    bulk.Run("dt 0.000001\nframes 1\n" + toggles);
    // What the caption would say for this row is what the press then buys and pays.
    const Vendrisk::BulkBuy::Next next = Bulk(bulk).NextPress(c.row);
    const double gold = bulk.Data().GoldGems;
    const int savesBefore = bulk.Saves();
    bulk.Run(press + "frames " + std::to_string(c.bought - 1));
    // The press's saves, one per level bought, are written as two: the first at once, the
    // rest together at the end of the frame. Hires are made one a frame, each saved as the
    // press of that frame would be.
    EXPECT_LE(bulk.Saves() - savesBefore, c.row == Row::Hire ? c.bought : 2);
    EXPECT_EQ(next.count, c.bought);
    EXPECT_EQ(next.price, gold - bulk.Data().GoldGems);
    single.Run("dt 0.000001\nframes 1\n" + Repeat("frames 1\n", c.togglePresses) + Repeat(press, c.bought));
    EXPECT_TRUE(Bytes(bulk.SaveFile()) == Bytes(single.SaveFile())) << "the save files differ";
    EXPECT_EQ(Vendrisk::GameDataToJson(bulk.OnDisk()), Vendrisk::GameDataToJson(single.OnDisk()));
    bulk.Run("frames 1");
    single.Run("frames 1");

    const double bought = bulk.Data().ImprovementsTotal + bulk.Data().HireMinersTotal;
    EXPECT_EQ(bought, c.bought);
    EXPECT_EQ(Vendrisk::GameDataToJson(bulk.Data()), Vendrisk::GameDataToJson(single.Data()));
    const nlohmann::json a = bulk.Snap();
    const nlohmann::json b = single.Snap();
    EXPECT_EQ(a["games"]["scoreReports"], b["games"]["scoreReports"]);
    EXPECT_EQ(a["games"]["progressReports"], b["games"]["progressReports"]);
    nlohmann::json widgetsA = a["widgets"];
    nlohmann::json widgetsB = b["widgets"];
    for (const char* mode : {"TextBulkMode", "TextBulk"}) widgetsA.erase(mode), widgetsB.erase(mode);  // the toggle itself differs
    EXPECT_EQ(widgetsA, widgetsB) << "every row's texts and buttons";
    bulk.Run("quit");
    single.Run("quit");
    EXPECT_TRUE(Bytes(bulk.SaveFile()) == Bytes(single.SaveFile())) << "the save files differ after quitting";
  }
}

// The caption under the toggle says how many the next press of the touch row buys and for how
// much; the press then buys exactly that. Touch prices: 10, 60, 120, 180, 240 (sums 370, 610),
// then 60 more each level.
TEST(BulkBuyTest, CaptionTellsTheNextPressAndThePressKeepsToIt) {
  struct CaptionCase {
    int togglePresses;
    double gold;
    const char* caption;
    int levels;
  };
  const CaptionCase cases[] = {
      {0, 1e6, "IMPROVE TOUCH \u00D71 = 10.00", 1},
      {1, 400, "IMPROVE TOUCH \u00D74 = 370.00", 4},
      {1, 1e6, "IMPROVE TOUCH \u00D710 = 2,710.00", 10},
      {2, 610, "IMPROVE TOUCH \u00D75 = 610.00", 5},
      {2, 609, "IMPROVE TOUCH \u00D74 = 370.00", 4},
      // Nothing affordable: the next single purchase and its price (greyed, below).
      {2, 9, "IMPROVE TOUCH \u00D71 = 10.00", 0},
      {0, 9, "IMPROVE TOUCH \u00D71 = 10.00", 0},
      {2, 1e12, "IMPROVE TOUCH \u00D7100 = 297,010.00", 100},  // Max stops at 100 a press
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.caption);
    GameFixture f;
    f.Run("set GoldGems " + std::to_string(c.gold) + "\nframes 1\n" + Repeat("press ButtonBulk\n", c.togglePresses));
    const nlohmann::json s = f.Snap()["widgets"];
    EXPECT_EQ(s["TextBulkMode"]["text"], c.togglePresses == 0 ? "\u00D71" : c.togglePresses == 1 ? "\u00D710" : "Max");
    EXPECT_EQ(s["TextBulk"]["text"], c.caption);
    // Greyed when the press buys nothing, the gold of the balance when it buys.
    const nlohmann::json colour = s["TextBulk"]["color"];
    EXPECT_EQ(colour[0] == colour[2], c.levels == 0) << colour;
    f.Run("press ButtonImproveTouch");
    EXPECT_EQ(f.Data().TapLevel, 1 + c.levels);
  }
}

// A hire's row capped: nothing more to buy, so no price to name.
TEST(BulkBuyTest, CaptionOfACappedRowNamesNoPrice) {
  GameFixture f;
  f.Run("set GoldGems 1e9\nframes 1\npress ButtonBulk\npress ButtonBulk\npress ButtonContratationMiner\nframes 12");
  ASSERT_EQ(f.Data().Miners.size(), 10u);
  const nlohmann::json t = f.Snap()["widgets"]["TextBulk"];
  EXPECT_EQ(t["text"], "HIRE MINER \u00D70");
  EXPECT_EQ(t["color"][0], t["color"][2]);
}

// A bulk press of hires hires one a frame, as presses in consecutive frames would: the new
// miners walk out one behind another, never as one.
TEST(BulkBuyTest, ABulkPressOfHiresHiresOneAFrame) {
  GameFixture f;
  f.Run("set GoldGems 1e9\nframes 1\npress ButtonBulk\npress ButtonBulk");
  f.Run("press ButtonContratationMiner");
  std::vector<std::size_t> counts{f.Snap()["miners"].size()};
  for (int i = 0; i < 11; ++i) {
    f.Run("frames 1");
    counts.push_back(f.Snap()["miners"].size());
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10})) << "the hiring cap is ten";
  f.Run("seconds 1");
  std::vector<float> xs;
  const nlohmann::json miners = f.Snap()["miners"];
  for (const nlohmann::json& m : miners) xs.push_back(m["position"][0].get<float>());
  std::sort(xs.begin(), xs.end());
  // Spread out, a physics step apart (50 steps a second against 60 frames: now and then two
  // start in one step, as presses in consecutive frames do); all ten at once would stand as one.
  const auto distinct = std::unique(xs.begin(), xs.end()) - xs.begin();
  EXPECT_GE(distinct, 8) << "the new miners walk out one after another";
  // A panel opened in the middle stops the rest, as it hides the button the presses reach.
  GameFixture g;
  g.Run("set GoldGems 1e9\nframes 1\npress ButtonBulk\npress ButtonBulk\npress ButtonContratationMiner\nframes 1\npress ButtonSettings\nframes 3");
  EXPECT_EQ(g.Data().HiredMiners, 2);
}

TEST(BulkBuyTest, ToggleCyclesAndHidesWithTheBuyButtons) {
  GameFixture f;
  f.Run("frames 1");
  std::vector<std::string> modes;
  for (int i = 0; i < 4; ++i) {
    modes.push_back(f.Snap()["widgets"]["TextBulkMode"]["text"]);
    f.Run("press ButtonBulk");
  }
  EXPECT_EQ(modes, (std::vector<std::string>{"\u00D71", "\u00D710", "Max", "\u00D71"}));
  f.Run("press ButtonSettings");
  const nlohmann::json s = f.Snap()["widgets"];
  EXPECT_FALSE(s["ButtonBulk"]["active"].get<bool>());
  EXPECT_FALSE(s["TextBulk"]["active"].get<bool>());
  f.Run("press CloseSettings");
  EXPECT_TRUE(f.Snap()["widgets"]["ButtonBulk"]["active"].get<bool>());
}

}  // namespace
