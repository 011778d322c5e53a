/*
 * Checks the save serializer and loader against bytes they did not produce themselves: streams
 * built by HandStream and fixture files. Sample and MakeMiner supply records with known values,
 * and ExpectSameBits compares two records field by field through the RecordLayout table. The
 * writing tests compare whole byte vectors, while the reading tests feed alternative layouts or a
 * deliberately damaged object graph to DeserializeGameData. Capacity and version of the miner list
 * count as part of the record throughout, because both are written to the stream.
 */
#include "game/core/SaveFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Error.h"
#include "engine/nrbf/Writer.h"
#include "tests/game/core/SaveLayout.h"

namespace Vendrisk {
namespace {

using Testing::HandOptions;
using Testing::HandStream;
using Testing::RecordLayout;

// A file that cannot be opened adds a non-fatal failure and yields an empty vector, so the caller
// carries on and fails again on its contents. The second brace pair is the end-of-stream iterator,
// and the outer braces pick the vector's range constructor.
std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(DV_TEST_DATA) + "/saves/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), {}};
}

// There is no check of the open here: for a missing file the parser gets empty input and throws,
// which fails the calling test.
nlohmann::json FixtureJson(const std::string& name) {
  std::ifstream in(std::string(DV_TEST_DATA) + "/saves/" + name);
  return nlohmann::json::parse(in);
}

// Gives the bit pattern of a float or double, a four-byte one widened with zeros to 64 bits.
// Comparing patterns tells -0.0 from 0.0 and lets a NaN equal itself, neither of which == on the
// values does.
template <class T>
uint64_t Bits(T v) {
  if constexpr (sizeof(T) == 4) {
    return Engine::BitCast<uint32_t>(v);
  } else {
    return Engine::BitCast<uint64_t>(v);
  }
}

// One switch sets four flags: Walking and Right follow it, Mining and Left are its opposite.
// WalkingWithGold keeps its default.
GameData::Miner MakeMiner(double id, float x, float timeMining, bool walking) {
  GameData::Miner m;
  m.Id = id;
  m.Walking = walking;
  m.Mining = !walking;
  m.PositionX = x;
  m.PositionY = -1.25f;
  m.PositionZ = 0.5f;
  m.Right = walking;
  m.Left = !walking;
  m.TimeMining = timeMining;
  return m;
}

// Miner i gets id i and x of 0.1 * i, and walks when i is even, so neighbouring miners differ and
// a swapped pair shows up. HiredMiners is set to the same number as the list holds.
GameData Sample(int miners) {
  GameData g;
  g.Sound = false;
  g.LanguageGame = GameData::Language::Italy;
  g.GoldGems = 1234.5;
  g.GoldGemsTotal = 98765.25;
  g.TouchNumber = 321;
  g.TapPriceMultiplier = 7;
  g.SpeedMinerWalk = 1.75f;
  g.ClickedLink = true;
  for (int i = 0; i < miners; ++i) g.Miners.Add(MakeMiner(i, 0.1f * static_cast<float>(i), 9.95f, i % 2 == 0));
  g.HiredMiners = miners;
  return g;
}

// The variant index of each table entry selects how a field is compared: flags and integers by
// value, floats and doubles by bits. LanguageGame and Miners have no member pointer, fall into the
// default branch, and are therefore compared by hand after the loop.
void ExpectSameBits(const GameData& a, const GameData& b) {
  for (const Testing::LayoutField& f : RecordLayout) {
    switch (f.Ptr.index()) {
      case 0: EXPECT_EQ(a.*std::get<0>(f.Ptr), b.*std::get<0>(f.Ptr)) << f.Name; break;
      case 1: EXPECT_EQ(a.*std::get<1>(f.Ptr), b.*std::get<1>(f.Ptr)) << f.Name; break;
      case 2: EXPECT_EQ(Bits(a.*std::get<2>(f.Ptr)), Bits(b.*std::get<2>(f.Ptr))) << f.Name; break;
      case 3: EXPECT_EQ(Bits(a.*std::get<3>(f.Ptr)), Bits(b.*std::get<3>(f.Ptr))) << f.Name; break;
      default: break;
    }
  }
  EXPECT_EQ(a.LanguageGame, b.LanguageGame);
  EXPECT_EQ(a.Miners.Capacity(), b.Miners.Capacity());
  EXPECT_EQ(a.Miners.Version(), b.Miners.Version());
  // Fatal, because the loop below indexes both lists by the size of the first. It leaves only this
  // function; the calling test goes on.
  ASSERT_EQ(a.Miners.size(), b.Miners.size());
  for (std::size_t i = 0; i < a.Miners.size(); ++i) {
    const GameData::Miner& x = a.Miners[i];
    const GameData::Miner& y = b.Miners[i];
    EXPECT_EQ(Bits(x.Id), Bits(y.Id)) << i;
    EXPECT_EQ(x.Walking, y.Walking) << i;
    EXPECT_EQ(x.Mining, y.Mining) << i;
    EXPECT_EQ(x.WalkingWithGold, y.WalkingWithGold) << i;
    EXPECT_EQ(Bits(x.PositionX), Bits(y.PositionX)) << i;
    EXPECT_EQ(Bits(x.PositionY), Bits(y.PositionY)) << i;
    EXPECT_EQ(Bits(x.PositionZ), Bits(y.PositionZ)) << i;
    EXPECT_EQ(x.Left, y.Left) << i;
    EXPECT_EQ(x.Right, y.Right) << i;
    EXPECT_EQ(Bits(x.TimeMining), Bits(y.TimeMining)) << i;
  }
}

// Each case fixes how many null elements end the item array, which is capacity minus miners: 8 - 5
// = 3, 1000 - 5 = 995, 260 - 5 = 255 and 261 - 5 = 256. The last two lie on either side of the
// point where the null run changes its record type.
TEST(SaveFormat, WritesTheStreamRecordByRecord) {
  struct Case {
    const char* name;
    int miners;
    int32_t capacity;  // -1: as grown by Add
    int32_t version = -1;  // -1: as counted by Add
  };
  for (const Case& c : {Case{"fresh", 0, -1}, Case{"five: array of 8, 3 nulls", 5, -1}, Case{"full array", 4, -1},
                        Case{"one null", 7, -1}, Case{"995 nulls", 5, 1000}, Case{"thousand miners", 1000, -1},
                        Case{"255 nulls", 5, 260}, Case{"256 nulls", 5, 261}, Case{"loaded list, version 41", 5, 8, 41},
                        Case{"loaded empty list, version 9", 0, 0, 9}}) {
    // The names are char pointers, so one side is made a std::string to compare text and not
    // addresses. The fresh case needs an untouched GameData, as Sample(0) would still change the
    // sound, the language and the gem counts.
    GameData g = c.name == std::string("fresh") ? GameData() : Sample(c.miners);
    // Restore sets items, capacity and version together, so whichever of the last two is left at
    // -1 is read back from the list and put in again unchanged.
    if (c.capacity >= 0 || c.version >= 0) {
      g.Miners.Restore(g.Miners.Items(), c.capacity >= 0 ? c.capacity : g.Miners.Capacity(),
                       c.version >= 0 ? c.version : g.Miners.Version());
    }
    EXPECT_EQ(SerializeGameData(g), HandStream(g)) << c.name;
    // The direct writer and the generic writer over the record's graph agree.
    EXPECT_EQ(Engine::Nrbf::Write(GameDataToGraph(g)), HandStream(g)) << c.name;
  }
}

/// The bytes of `stream` right after the last miner reference of the item array (the miners
/// have ids 6, 7, ...): where the run of null elements is written.
std::vector<uint8_t> AfterLastMinerReference(const std::vector<uint8_t>& stream, int miners) {
  // Five miners have ids 6 to 10, so the bytes searched for are 9, 10, 0, 0, 0. Only the low byte
  // of the id is placed in the pattern, which limits this helper to 250 miners: 6 + 250 - 1 = 255.
  const int32_t lastId = 6 + miners - 1;
  const uint8_t reference[] = {9, static_cast<uint8_t>(lastId), 0, 0, 0};
  const auto at = std::search(stream.begin(), stream.end(), std::begin(reference), std::end(reference));
  EXPECT_NE(at, stream.end());
  // Skips the five-byte reference and takes up to eight bytes, enough for the longest run expected
  // by the caller, which is six.
  return {at + 5, std::min(at + 13, stream.end())};
}

// The list's stored modification count is written, not its number of items: a loaded list
// keeps counting from its saved value.
TEST(SaveFormat, WritesTheListsStoredVersionNotItsCount) {
  // After the add the list holds six miners. Stored versions 41 and 0 must then be written as 42
  // and 1, which a writer using the count would get wrong; with 5 the version and the count agree
  // at 6.
  for (const int32_t version : {41, 0, 5}) {
    GameData g = Sample(5);
    g.Miners.Restore(g.Miners.Items(), 8, version);
    g.Miners.Add(MakeMiner(5, 0.5f, 9.95f, true));
    const std::vector<uint8_t> bytes = SerializeGameData(g);
    // _items (a reference to the array, id 5), _size, then _version.
    const uint8_t items[] = {9, 5, 0, 0, 0, 6, 0, 0, 0};
    // The size in the pattern is 6, the five sample miners and the one added, so it matches only
    // once the new miner is counted in.
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(items), std::end(items));
    ASSERT_NE(at, bytes.end());
    int32_t written = 0;
    // The pattern is nine bytes long, five for the reference and four for the size, so the version
    // starts at offset 9. It is copied out because nothing aligns it for a direct int32_t read.
    std::memcpy(&written, &*(at + 9), 4);
    EXPECT_EQ(written, version + 1) << "stored " << version << ", one miner added";
    EXPECT_EQ(DeserializeGameData(bytes).Miners.Version(), version + 1);
  }
}

// 255 nulls fit the one-byte run record; 256 need the four-byte one.
TEST(SaveFormat, NullRunsOf255And256UseTheirTwoRecords) {
  struct Case {
    int32_t nulls;
    std::vector<uint8_t> run;  // the run record, then the type of the record after it
  };
  // A single null is the record 10 alone. From 2 to 255 the record is 13 with a one-byte count,
  // and from 256 on it is 14 with four bytes, lowest first, so 257 reads 1, 1, 0, 0. The closing 5
  // opens the first miner's class record and proves that the run ended where it should.
  const Case cases[] = {{1, {10, 5}},        {2, {13, 2, 5}},           {254, {13, 254, 5}},
                        {255, {13, 255, 5}}, {256, {14, 0, 1, 0, 0, 5}}, {257, {14, 1, 1, 0, 0, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nulls) + " nulls");
    GameData g = Sample(5);
    // The capacity is what creates the nulls: 5 miners in an array of 261 leave 256 of them.
    g.Miners.Restore(g.Miners.Items(), 5 + c.nulls, g.Miners.Version());
    const std::vector<uint8_t> bytes = SerializeGameData(g);
    std::vector<uint8_t> after = AfterLastMinerReference(bytes, 5);
    // Cut to the expected length, since the helper returns more bytes than the run has.
    after.resize(std::min(after.size(), c.run.size()));
    EXPECT_EQ(after, c.run);
    EXPECT_EQ(DeserializeGameData(bytes).Miners.Capacity(), 5 + c.nulls);
  }
}

// A list grown hire by hire (capacity 4, then 8; version 1, 2, ...) writes the very bytes the
// platform wrote for its five miners.
TEST(SaveFormat, AListGrownHireByHireWritesThePlatformsFile) {
  const std::vector<uint8_t> five = Fixture("five-miners.data");
  const GameData loaded = DeserializeGameData(five);
  // Copying the loaded record keeps the other fields equal, so a byte difference further down can
  // come only from the rebuilt list.
  GameData grown = loaded;
  grown.Miners = Engine::List<GameData::Miner>();
  for (std::size_t i = 0; i < loaded.Miners.size(); ++i) {
    grown.Miners.Add(loaded.Miners[i]);
    // The first four miners fit the capacity of 4 and the fifth moves it to 8. That leaves three
    // nulls at the end of the array, which are part of the bytes compared below.
    EXPECT_EQ(grown.Miners.Capacity(), i < 4 ? 4 : 8) << "after " << i + 1;
  }
  EXPECT_EQ(grown.Miners.Version(), loaded.Miners.Version());
  EXPECT_EQ(SerializeGameData(grown), five);
  GameData fresh;
  EXPECT_EQ(SerializeGameData(fresh), Fixture("fresh.data")) << "a new list: no array elements, version 0";
}

// Checks the loader alone against values kept in a JSON file beside each save, so an error that
// the loader and the writer share, and that a round trip would hide, still shows.
TEST(SaveFormat, FixturesLoadToTheirRecordedValues) {
  for (const std::string name : {"fresh", "five-miners", "five-miners-other-library"}) {
    SCOPED_TRACE(name);
    const GameData g = DeserializeGameData(Fixture(name + ".data"));
    const nlohmann::json j = FixtureJson(name + ".json");
    for (const Testing::LayoutField& f : RecordLayout) {
      switch (f.Ptr.index()) {
        case 0: EXPECT_EQ(g.*std::get<0>(f.Ptr), j.at(f.Name).get<bool>()) << f.Name; break;
        case 1: EXPECT_EQ(g.*std::get<1>(f.Ptr), j.at(f.Name).get<int32_t>()) << f.Name; break;
        case 2:
        // Floats and doubles are looked up as hex text under "bits", so no decimal rounding in the
        // JSON can cause or cover a difference.
        case 3: EXPECT_EQ(Testing::BitsHex(g, f.Ptr), j.at("bits").at(f.Name).get<std::string>()) << f.Name; break;
        default: break;
      }
    }
    EXPECT_EQ(static_cast<int>(g.LanguageGame), j.at("LanguageGame").get<int>());
    EXPECT_EQ(g.Miners.Version(), j.at("MinersListVersion").get<int>());
    EXPECT_EQ(g.Miners.Capacity(), j.at("MinersCapacity").get<int>());
    // Fatal, because the loop reads the JSON arrays by index without checking it against their
    // length.
    ASSERT_EQ(g.Miners.size(), j.at("Miners").size());
    for (std::size_t i = 0; i < g.Miners.size(); ++i) {
      const GameData::Miner& m = g.Miners[i];
      const nlohmann::json& jm = j["Miners"][i];
      const nlohmann::json& bits = j["bits"]["Miners"][i];
      // Holds the longest text, 16 hex digits of a double, with its terminator. The same buffer
      // then serves for the 8 digits of each float.
      char hex[24];
      std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(Bits(m.Id)));
      EXPECT_EQ(hex, bits["Id"].get<std::string>());
      const std::pair<const char*, float> floats[] = {{"PositionX", m.PositionX}, {"PositionY", m.PositionY},
                                                      {"PositionZ", m.PositionZ}, {"TimeMining", m.TimeMining}};
      for (const auto& [field, value] : floats) {
        std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(Bits(value)));
        EXPECT_EQ(hex, bits[field].get<std::string>()) << field << " of miner " << i;
      }
      const std::pair<const char*, bool> flags[] = {{"Walking", m.Walking}, {"Mining", m.Mining},
                                                    {"WalkingWithGold", m.WalkingWithGold}, {"Left", m.Left}, {"Right", m.Right}};
      for (const auto& [field, value] : flags) EXPECT_EQ(value, jm[field].get<bool>()) << field << " of miner " << i;
    }
  }
}

// Loading and saving must be the identity on these files, so whatever the stream varies with,
// capacity and version included, has to survive in GameData.
TEST(SaveFormat, WriterReproducesThePlatformFilesByteForByte) {
  const std::vector<uint8_t> fresh = Fixture("fresh.data");
  const std::vector<uint8_t> five = Fixture("five-miners.data");
  EXPECT_EQ(SerializeGameData(DeserializeGameData(fresh)), fresh);
  EXPECT_EQ(SerializeGameData(GameData()), fresh);
  EXPECT_EQ(SerializeGameData(DeserializeGameData(five)), five);
  // Read under another library name, written under ours: the same bytes as the file written under ours.
  EXPECT_EQ(SerializeGameData(DeserializeGameData(Fixture("five-miners-other-library.data"))), five);
}

// These streams differ in form and not in content, so each must load to the same record as the
// default layout.
TEST(SaveFormat, ReadsEveryConformingLayout) {
  const GameData expected = Sample(5);
  // Starts from the default options and applies one change, so each entry of the table names only
  // what sets it apart.
  auto with = [](auto change) {
    HandOptions o;
    change(o);
    return o;
  };
  const std::pair<const char*, HandOptions> layouts[] = {
      {"as written", {}},
      {"single null records", with([](HandOptions& o) { o.NullStyle = HandOptions::Nulls::Singles; })},
      {"one multiple-null record", with([](HandOptions& o) { o.NullStyle = HandOptions::Nulls::Multiple; })},
      {"every miner with member types", with([](HandOptions& o) { o.EveryMinerTyped = true; })},
      {"positive id in place", with([](HandOptions& o) { o.PositiveIds = true; })},
      {"miners before the list", with([](HandOptions& o) { o.MinersFirst = true; })},
      {"miner library defined after its first use", with([](HandOptions& o) { o.MinersLibraryLate = true; })},
      {"miner library between records", with([](HandOptions& o) { o.MinersFirst = o.MinersLibraryLate = true; })},
      {"other library and list names", with([](HandOptions& o) {
         o.Library = "Quarry, Version=3.1.0.0, Culture=neutral, PublicKeyToken=null";
         // The type argument names the library without version or culture, unlike the name
         // HandStream builds by default.
         o.ListName = "System.Collections.Generic.List`1[[GameData+Miner, Quarry]]";
       })},
  };
  for (const auto& [name, options] : layouts) {
    SCOPED_TRACE(name);
    ExpectSameBits(DeserializeGameData(HandStream(expected, options)), expected);
  }
  GameData roomy = expected;
  // Five miners in an array of 300 leave 295 nulls in one record, and version 41 matches no count
  // of items. Both capacity and version must come back as stored.
  roomy.Miners.Restore(roomy.Miners.Items(), 300, 41);
  ExpectSameBits(DeserializeGameData(HandStream(roomy, with([](HandOptions& o) { o.NullStyle = HandOptions::Nulls::Multiple; }))), roomy);
}

// Uses values that ordinary arithmetic or comparison would blur: NaNs with payloads, negative
// zeros, a denormal, an infinity and the integer limits. ExpectSameBits is needed here, as ==
// would accept a lost sign of zero and reject each NaN.
TEST(SaveFormat, RoundTripIsBitExact) {
  GameData g = Sample(0);
  g.GoldGems = Engine::BitCast<double>(uint64_t{0x7FF4000000000123});  // signalling NaN with payload
  g.GoldGemsTotal = Engine::BitCast<double>(uint64_t{0xFFF8000000000001});
  g.RedGems = -0.0;
  g.TouchNumber = DBL_MAX;
  g.HireMinersTotal = std::numeric_limits<double>::denorm_min();
  g.TapLevel = -std::numeric_limits<double>::infinity();
  g.SpeedMinerWalk = 1.4f;
  // Another signalling NaN, this time a float. Converting it to double and back would set its
  // quiet bit, so it survives only if the bits are moved unchanged.
  g.SpeedMinerMining = Engine::BitCast<float>(uint32_t{0x7FA00001});
  g.SpeedMinerMiningMultiplier = -0.0f;
  g.TapPriceMultiplier = INT32_MIN;
  g.MaxHiredMiners = INT32_MAX;
  g.LanguageGame = static_cast<GameData::Language>(9);  // out of range, kept as is
  // The ids are out of order on purpose. DeserializeGameData must hand them back as they are; the
  // renumbering seen in the SaveStorage tests belongs to SaveStorage::Load.
  for (double id : {3.0, 0.0, 2.0, 1.0}) g.Miners.Add(MakeMiner(id, -0.0f, Engine::BitCast<float>(uint32_t{0xFFC00123}), id > 1));
  ExpectSameBits(DeserializeGameData(SerializeGameData(g)), g);
  EXPECT_EQ(SerializeGameData(g), HandStream(g));
}

// Sends the graph through the generic writer and the loader and returns the refusal's message. A
// graph that loads gives a text matching none of the expected errors, and an exception of another
// type passes through and fails the test.
std::string MappingError(const Engine::Nrbf::Graph& g) {
  try {
    DeserializeGameData(Engine::Nrbf::Write(g));
  } catch (const Engine::PlatformError& e) {
    return e.what();
  }
  return "(no error)";
}

// The game plays 10,000 miners (the bound the README gives) and no more: a whole save of exactly
// that many is taken, one more miner is refused with the reason.
TEST(SaveFormat, AWholeSaveOfMaxMinersIsPlayedAndOneMoreIsNot) {
  ASSERT_EQ(MaxMiners, 10000u);
  for (const std::size_t count : {MaxMiners, MaxMiners + 1}) {
    SCOPED_TRACE(count);
    GameData g;
    // Size and capacity are equal, so the array has no nulls and the two rounds differ only in the
    // number of miners.
    g.Miners.Restore(std::vector<GameData::Miner>(count), static_cast<int32_t>(count), 1);
    g.HiredMiners = static_cast<double>(count);
    // Writing succeeds for both counts; the bound is applied by UnplayableReason and
    // DeserializeWholeSave.
    const std::vector<uint8_t> bytes = SerializeGameData(g);
    if (count == MaxMiners) {
      EXPECT_EQ(UnplayableReason(g), "");
      EXPECT_EQ(DeserializeWholeSave(bytes).Miners.size(), MaxMiners);
    } else {
      EXPECT_NE(UnplayableReason(g).find("plays at most " + std::to_string(MaxMiners)), std::string::npos) << UnplayableReason(g);
      EXPECT_THROW(DeserializeWholeSave(bytes), Engine::PlatformError);
    }
  }
}

// Each case starts from a good record's graph, damages one thing and expects a message naming it.
// The graph is still written by the generic writer, so the refusal comes from mapping the graph to
// GameData and not from a broken stream.
TEST(SaveFormat, RefusesStreamsWithoutAUsableRecord) {
  using Engine::Nrbf::Graph;
  using Engine::Nrbf::Node;
  using Engine::Nrbf::PrimitiveType;
  using Engine::Nrbf::TypeInfo;
  using Engine::Nrbf::Value;
  // An exact name is tried first because the list's class name contains "GameData+Miner" too, and
  // a search by part of the name alone could return the list in place of the miner. Short forms
  // such as "Language" are found in the second pass.
  auto classNamed = [](Graph& g, const std::string& name) -> Engine::Nrbf::ClassInfo& {
    for (auto& c : g.Classes) {
      if (c.Name == name) return c;
    }
    for (auto& c : g.Classes) {
      if (c.Name.find(name) != std::string::npos) return c;
    }
    throw std::logic_error("no class " + name);
  };
  // The cast drops the const of the value that Member points to. Writing through it is allowed
  // because the graph itself is not const.
  auto member = [](Graph& g, const Node& n, const std::string& name) -> Value& {
    return const_cast<Value&>(*g.Member(n, name));
  };
  // The Miners member holds only a node index, so the list is reached in two steps: root member,
  // then node.
  auto listNode = [&](Graph& g) -> const Node& { return g.Nodes[g.Member(g.Nodes[g.Root], "Miners")->Node]; };
  struct Case {
    const char* name;
    std::function<void(Graph&)> damage;
    const char* error;
  };
  // Index 4 is GoldGems in GameData and PositionX in GameData+Miner, the fifth member of each. The
  // array of the five sample miners has 8 elements, so a size of 9 is the first one beyond it.
  const Case cases[] = {
      {"another root class", [&](Graph& g) { g.Classes[g.Nodes[g.Root].Info].Name = "Other"; }, "not a GameData record"},
      {"member missing", [&](Graph& g) { g.Classes[g.Nodes[g.Root].Info].MemberNames[4] = "Gold"; }, "has no member GoldGems"},
      {"member of another type",
       [&](Graph& g) {
         // The declared type and the value are changed together. With only one of them changed the
         // written stream would contradict itself, and the type check of the mapping would not be
         // what is tested.
         g.Classes[g.Nodes[g.Root].Info].MemberTypes[4] = TypeInfo::Of(PrimitiveType::Single);
         member(g, g.Nodes[g.Root], "GoldGems") = Value::Single(1);
       },
       "GoldGems of GameData is not a Double"},
      {"language of another class", [&](Graph& g) { classNamed(g, "Language").Name = "GameData+Tongue"; }, "LanguageGame"},
      {"language value of another type",
       [&](Graph& g) {
         // As with GoldGems, type and value change together, here inside the nested enum object.
         classNamed(g, "Language").MemberTypes[0] = TypeInfo::Of(PrimitiveType::Int64);
         member(g, g.Nodes[member(g, g.Nodes[g.Root], "LanguageGame").Node], "value__") = Value::Raw(PrimitiveType::Int64, 1);
       },
       "value__"},
      {"list of something else", [&](Graph& g) { classNamed(g, "List`1").Name = "System.Collections.Generic.List`1[[System.Int32]]"; }, "not a list of GameData+Miner"},
      {"no list", [&](Graph& g) { member(g, g.Nodes[g.Root], "Miners") = Value::Int32(0); }, "not a list object"},
      {"size beyond the array", [&](Graph& g) { member(g, listNode(g), "_size") = Value::Int32(9); }, "claims 9 miners in an array of 8"},
      {"negative size", [&](Graph& g) { member(g, listNode(g), "_size") = Value::Int32(-1); }, "claims -1 miners"},
      {"null miner", [&](Graph& g) { g.ValuesOf(g.Nodes[member(g, listNode(g), "_items").Node])[2] = Value::Null(); }, "miner 2 of the list"},
      {"miner member missing", [&](Graph& g) { classNamed(g, "GameData+Miner").MemberNames[4] = "X"; }, "GameData+Miner has no member PositionX"},
      {"root is an array", [&](Graph& g) { g.Root = member(g, listNode(g), "_items").Node; }, "not a class object"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, since the damage is done in place.
    Graph g = GameDataToGraph(Sample(5));
    c.damage(g);
    EXPECT_NE(MappingError(g).find(c.error), std::string::npos) << c.name << ": " << MappingError(g);
  }
}

}  // namespace
}  // namespace Vendrisk
