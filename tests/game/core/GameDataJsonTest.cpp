/*
 * Checks the JSON form of a save record twice: against recorded files, and through JSON text and
 * back. The first test decodes each binary save, converts the record and compares it key by key
 * with the JSON stored beside it under the same name. The second fills a record with values that
 * are easily lost in text, then dumps, parses and compares them.
 */
#include "game/core/GameDataJson.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

#include "engine/NumberChars.h"
#include "game/core/SaveFormat.h"

namespace Vendrisk {
namespace {

std::string Saves() { return std::string(DV_TEST_DATA) + "/saves/"; }

// Every field the platform's files record, under the same name and with the same value;
// 32-bit floats appear as the double value of the float.
TEST(GameDataJson, MatchesTheRecordedValuesOfTheSaveFiles) {
  const std::set<std::string> floats{"SpeedMinerWalk", "SpeedMinerWalkMultiplier", "SpeedMinerMining",
                                     "SpeedMinerMiningMultiplier", "PositionX", "PositionY", "PositionZ", "TimeMining"};
  auto same = [&](const std::string& key, const nlohmann::json& ours, const nlohmann::json& theirs) {
    if (floats.count(key)) {
      // The recorded number is narrowed to float before widening, so a recorded 1.4 is compared as
      // 1.39999997…, the double that a stored 1.4f becomes.
      EXPECT_EQ(ours.get<double>(), static_cast<double>(theirs.get<float>())) << key;
    } else {
      // The library compares numbers by value, so 5 and 5.0 count as equal here.
      EXPECT_EQ(ours, theirs) << key;
    }
  };
  for (const std::string name : {"fresh", "five-miners"}) {
    std::ifstream data(Saves() + name + ".data", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(data), {}};
    std::ifstream text(Saves() + name + ".json");
    nlohmann::json expected = nlohmann::json::parse(text);
    expected.erase("bits");
    const nlohmann::json ours = GameDataToJson(DeserializeGameData(bytes));
    // Equal sizes, after "bits" is dropped, plus the lookup of each recorded key below rule out
    // extra keys in ours as well as absent ones.
    EXPECT_EQ(ours.size(), expected.size()) << name;
    for (const auto& [key, value] : expected.items()) {
      // Must stop the test: operator[] on a const JSON object has no defined result for an absent
      // key.
      ASSERT_TRUE(ours.contains(key)) << key;
      if (key != "Miners") {
        same(key, ours[key], value);
        continue;
      }
      ASSERT_EQ(ours[key].size(), value.size());
      for (std::size_t i = 0; i < value.size(); ++i) {
        // The loop below walks the recorded fields only, so this count is what notices one added
        // to ours.
        EXPECT_EQ(ours[key][i].size(), 10u);
        for (const auto& [field, v] : value[i].items()) same(field, ours[key][i][field], v);
      }
    }
  }
}

TEST(GameDataJson, NumbersReadBackExactly) {
  GameData g;
  // The sum is 0.30000000000000004, which needs 17 significant digits to read back to the same
  // bits.
  g.GoldGems = 0.1 + 0.2;
  g.GoldGemsTotal = DBL_MAX;
  g.RedGems = std::numeric_limits<double>::denorm_min();
  g.TouchNumber = -0.0;
  g.SpeedMinerWalk = 1.4f;
  g.TapPriceMultiplier = INT32_MIN;
  g.LanguageGame = static_cast<GameData::Language>(-7);
  g.TapLevel = std::numeric_limits<double>::quiet_NaN();
  GameData::Miner m;
  m.TimeMining = 9.95f;
  g.Miners.Add(m);
  const nlohmann::json back = nlohmann::json::parse(GameDataToJson(g).dump());
  EXPECT_EQ(Engine::BitCast<uint64_t>(back["GoldGems"].get<double>()), Engine::BitCast<uint64_t>(g.GoldGems));
  EXPECT_EQ(back["GoldGemsTotal"].get<double>(), DBL_MAX);
  EXPECT_EQ(back["RedGems"].get<double>(), g.RedGems);
  // -0.0 == 0.0 holds, so only the sign bit shows that the minus survived.
  EXPECT_TRUE(std::signbit(back["TouchNumber"].get<double>()));
  EXPECT_EQ(static_cast<float>(back["SpeedMinerWalk"].get<double>()), 1.4f);
  EXPECT_EQ(back["TapPriceMultiplier"].get<int32_t>(), INT32_MIN);
  EXPECT_EQ(back["LanguageGame"].get<int>(), -7);
  EXPECT_TRUE(back["TapLevel"].is_null());  // JSON has no NaN
  EXPECT_EQ(static_cast<float>(back["Miners"][0]["TimeMining"].get<double>()), 9.95f);
  // One Add to an empty list leaves room for 4 and a version of 1; both are part of the record.
  EXPECT_EQ(back["MinersCapacity"].get<int>(), 4);
  EXPECT_EQ(back["MinersListVersion"].get<int>(), 1);
}

}  // namespace
}  // namespace Vendrisk
