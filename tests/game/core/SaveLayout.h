/*
 * Builds the expected bytes of a save from a GameData, driven by one table of its fields.
 * HandStream walks RecordLayout four times, for the names, the member kinds, the type details and
 * the values, and the tests walk the same table to compare records. The index of the variant in
 * FieldPtr stands for a field's C++ type, so PrimitiveCode, PutField and BitsHex depend on the
 * order of its alternatives. Miner records are collected in a buffer of their own, which lets
 * HandOptions place them before or after the list.
 */
#pragma once
// The save stream of the game record written out by hand, record by record, with switches for
// the choices a writer other than ours may make. Independent of the game's own writer.
#include <array>
#include "engine/NumberChars.h"
#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "game/core/GameData.h"
#include "tests/engine/nrbf/StreamBytes.h"

namespace Vendrisk::Testing {

using FieldPtr = std::variant<bool GameData::*, int32_t GameData::*, float GameData::*, double GameData::*, std::monostate>;
// Name is both the member name in the stream and the key in the fixtures' JSON.
struct LayoutField {
  const char* Name;
  FieldPtr Ptr;  // monostate: LanguageGame and Miners
};

// The order is the order in the stream, for names and values alike. The size 42 also stands as a
// literal in HandStream and the two must change together; an entry removed without lowering the
// size would leave a last element with a null Name.
inline const std::array<LayoutField, 42> RecordLayout{{
    {"Music", &GameData::Music}, {"Sound", &GameData::Sound}, {"LanguageGame", std::monostate{}},
    {"SoundAscend", &GameData::SoundAscend}, {"GoldGems", &GameData::GoldGems}, {"GoldGemsTotal", &GameData::GoldGemsTotal},
    {"RedGems", &GameData::RedGems}, {"RedGemNumberRestart", &GameData::RedGemNumberRestart},
    {"TouchNumber", &GameData::TouchNumber}, {"HireMinersTotal", &GameData::HireMinersTotal},
    {"ImprovementsTotal", &GameData::ImprovementsTotal}, {"TapLevel", &GameData::TapLevel},
    {"TapProductionBase", &GameData::TapProductionBase}, {"TapPriceBase", &GameData::TapPriceBase},
    {"TapPriceMultiplier", &GameData::TapPriceMultiplier}, {"HiredMiners", &GameData::HiredMiners},
    {"MaxHiredMiners", &GameData::MaxHiredMiners}, {"HireMinerPriceBase", &GameData::HireMinerPriceBase},
    {"HireMinerPriceMultiplier", &GameData::HireMinerPriceMultiplier}, {"SpeedLevelMinerWalk", &GameData::SpeedLevelMinerWalk},
    {"SpeedMinerWalk", &GameData::SpeedMinerWalk}, {"SpeedMinerWalkMultiplier", &GameData::SpeedMinerWalkMultiplier},
    {"SpeedMinerWalkMaxLevel", &GameData::SpeedMinerWalkMaxLevel}, {"SpeedLevelMinerMining", &GameData::SpeedLevelMinerMining},
    {"SpeedMinerMining", &GameData::SpeedMinerMining}, {"SpeedMinerMiningMultiplier", &GameData::SpeedMinerMiningMultiplier},
    {"SpeedMinerMiningMaxLevel", &GameData::SpeedMinerMiningMaxLevel}, {"LevelMinerGoldGain", &GameData::LevelMinerGoldGain},
    {"MinerGoldGainPriceBase", &GameData::MinerGoldGainPriceBase},
    {"MinerGoldGainPriceMultiplier", &GameData::MinerGoldGainPriceMultiplier},
    {"LevelTouchProduction", &GameData::LevelTouchProduction}, {"PriceTouchProduction", &GameData::PriceTouchProduction},
    {"PriceTouchProductionMultiplier", &GameData::PriceTouchProductionMultiplier},
    {"LevelMinerProduction", &GameData::LevelMinerProduction}, {"PriceMinerProduction", &GameData::PriceMinerProduction},
    {"PriceMinerProductionMultiplier", &GameData::PriceMinerProductionMultiplier},
    {"LevelMaximumMiners", &GameData::LevelMaximumMiners}, {"MaximumMinerMultiplier", &GameData::MaximumMinerMultiplier},
    {"PriceMaximumMiner", &GameData::PriceMaximumMiner}, {"PriceMaximumMinerMultiplier", &GameData::PriceMaximumMinerMultiplier},
    {"Miners", std::monostate{}}, {"ClickedLink", &GameData::ClickedLink},
}};

/// Wire type code of a primitive field: Boolean 1, Int32 8, Single 11, Double 6.
inline uint8_t PrimitiveCode(const FieldPtr& p) {
  // The default stands for double. It would also answer for monostate, but HandStream handles
  // those two fields by name before it gets here.
  switch (p.index()) {
    case 0: return 1;
    case 1: return 8;
    case 2: return 11;
    default: return 6;
  }
}

/// The field's value as it sits in the stream, and as hex of its bits for floats and doubles.
inline void PutField(Engine::Nrbf::Testing::StreamBytes& s, const GameData& g, const FieldPtr& p) {
  // A monostate field writes nothing, so its bytes must come from the caller.
  switch (p.index()) {
    case 0: s.U8(g.*std::get<0>(p) ? 1 : 0); break;
    case 1: s.I32(g.*std::get<1>(p)); break;
    case 2: s.F32(g.*std::get<2>(p)); break;
    case 3: s.F64(g.*std::get<3>(p)); break;
    default: break;
  }
}

// Zero-padded to a fixed width: 1.0f gives 3F800000 and 1.0 gives 3FF0000000000000. Other field
// types give an empty text.
inline std::string BitsHex(const GameData& g, const FieldPtr& p) {
  char text[24] = "";
  if (p.index() == 2) std::snprintf(text, sizeof text, "%08X", Engine::BitCast<uint32_t>(g.*std::get<2>(p)));
  if (p.index() == 3) {
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(Engine::BitCast<uint64_t>(g.*std::get<3>(p))));
  }
  return text;
}

// The defaults describe the layout the game's own writer produces, and the tests compare the two
// byte for byte. The other switches change only the form of the stream, but Capacity changes the
// array length and with it the capacity that is loaded.
struct HandOptions {
  std::string Library = "DeepVeins, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
  std::string ListName;                 ///< empty: the generic list of GameData+Miner in Library
  // Multiple256 chooses the record by the length of the run, Singles writes one record for each
  // null, and Multiple uses the four-byte count even for a short run.
  enum class Nulls { Multiple256, Singles, Multiple } NullStyle = Nulls::Multiple256;
  bool EveryMinerTyped = false;         ///< a class record with member types for every miner
  bool PositiveIds = false;             ///< the in-place language record under a positive id
  bool MinersFirst = false;             ///< miner records before the list and array
  bool MinersLibraryLate = false;       ///< miners in a second library record, just before the first miner
  int32_t Capacity = -1;                ///< item array length; -1: the list's capacity
};

/// The save stream of `g` written by hand: root 1, library 2, language 3, list 4, array 5, miners 6...
inline std::vector<uint8_t> HandStream(const GameData& g, const HandOptions& o = {}) {
  using Engine::Nrbf::Testing::StreamBytes;
  const std::string list = o.ListName.empty() ? "System.Collections.Generic.List`1[[GameData+Miner, " + o.Library + "]]" : o.ListName;
  // Normally the miners share library 2 with the root class. The separate id 50 stays clear of the
  // miner ids up to 44 miners, as the 45th would get 6 + 44 = 50.
  const int32_t minerLib = o.MinersLibraryLate ? 50 : 2;
  StreamBytes s;
  s.Header(1).Library(2, o.Library);
  // Record type 5 carries names and types: id, class name, member count, then all names, all
  // member kinds, the details for each kind and at last the library id. Each part is complete
  // before the next begins, hence the separate loops.
  s.U8(5).I32(1).Str("GameData").I32(42);
  for (const LayoutField& f : RecordLayout) s.Str(f.Name);
  for (const LayoutField& f : RecordLayout) {
    const std::string name = f.Name;
    // Kind 0 is a primitive, 3 a system class and 4 a class from a library. The kind decides what
    // the next loop writes: a type code, a name alone, or a name with a library id.
    s.U8(name == "LanguageGame" ? 4 : name == "Miners" ? 3 : 0);
  }
  for (const LayoutField& f : RecordLayout) {
    const std::string name = f.Name;
    if (name == "LanguageGame") {
      s.Str("GameData+Language").I32(2);
    } else if (name == "Miners") {
      s.Str(list);
    } else {
      s.U8(PrimitiveCode(f.Ptr));
    }
  }
  s.I32(2);
  for (const LayoutField& f : RecordLayout) {
    const std::string name = f.Name;
    if (name == "LanguageGame") {
      // The language is an enum, a value type, so its whole record sits in place of the member:
      // one primitive member value__ of type Int32 (8) from library 2, followed by its value.
      s.U8(5).I32(o.PositiveIds ? 3 : -3).Str("GameData+Language").I32(1).Str("value__").U8(0).U8(8).I32(2);
      s.I32(static_cast<int32_t>(g.LanguageGame));
    } else if (name == "Miners") {
      // Only a reference is written here; the list's record with id 4 follows later in the stream.
      s.Ref(4);
    } else {
      PutField(s, g, f.Ptr);
    }
  }
  const int32_t count = static_cast<int32_t>(g.Miners.size());
  const int32_t capacity = o.Capacity >= 0 ? o.Capacity : g.Miners.Capacity();

  StreamBytes miners;
  if (o.MinersLibraryLate) miners.Library(minerLib, o.Library);
  for (int32_t i = 0; i < count; ++i) {
    const GameData::Miner& m = g.Miners[static_cast<std::size_t>(i)];
    // The first miner defines the class. Later ones can be written as record type 1, which gives
    // their own id and then id 6 to borrow its member types, so miner 6 has to come first.
    if (i == 0 || o.EveryMinerTyped) {
      miners.U8(5).I32(6 + i).Str("GameData+Miner").I32(10);
      for (const char* n : {"Id", "Walking", "Mining", "WalkingWithGold", "PositionX", "PositionY", "PositionZ", "Left", "Right", "TimeMining"}) {
        miners.Str(n);
      }
      for (int k = 0; k < 10; ++k) miners.U8(0);
      // One code for each name above: 6 a double, 1 a flag, 11 a float. The values below are
      // written without tags, so names, codes and values must keep the same order.
      for (uint8_t t : {6, 1, 1, 1, 11, 11, 11, 1, 1, 11}) miners.U8(t);
      miners.I32(minerLib);
    } else {
      miners.U8(1).I32(6 + i).I32(6);
    }
    miners.F64(m.Id).U8(m.Walking).U8(m.Mining).U8(m.WalkingWithGold).F32(m.PositionX).F32(m.PositionY).F32(m.PositionZ);
    miners.U8(m.Left).U8(m.Right).F32(m.TimeMining);
  }

  StreamBytes listAndArray;
  // Record type 4 is a system class with member types, so no library id ends it. The kinds 4, 0, 0
  // say that _items is a library class and the two counts are primitives, detailed on the next
  // line as the element array and two Int32.
  listAndArray.U8(4).I32(4).Str(list).I32(3).Str("_items").Str("_size").Str("_version").U8(4).U8(0).U8(0);
  listAndArray.Str("GameData+Miner[]").I32(minerLib).U8(8).U8(8);
  listAndArray.Ref(5).I32(count).I32(g.Miners.Version());
  // A one-dimensional array with id 5, as long as the capacity and not the count. The elements
  // after the last miner are therefore nulls that have to be written too.
  listAndArray.U8(7).I32(5).U8(0).I32(1).I32(capacity).U8(4).Str("GameData+Miner").I32(minerLib);
  for (int32_t i = 0; i < count; ++i) listAndArray.Ref(6 + i);
  const int32_t nulls = capacity - count;
  if (nulls > 0) {
    if (o.NullStyle == HandOptions::Nulls::Singles) {
      for (int32_t i = 0; i < nulls; ++i) listAndArray.U8(10);
    } else if (o.NullStyle == HandOptions::Nulls::Multiple || nulls >= 256) {
      // A run of 256 no longer fits one byte and is written as 14, 0, 1, 0, 0; the three nulls of
      // five miners in an array of 8 take the shorter 13, 3 below.
      listAndArray.U8(14).I32(nulls);
    } else if (nulls == 1) {
      listAndArray.U8(10);
    } else {
      listAndArray.U8(13).U8(static_cast<uint8_t>(nulls));
    }
  }
  // Both orders are valid because references go by id. A late library record travels with the
  // miners: alone it is defined after the list and array have used it, and together with
  // MinersFirst it falls between the root record and the first miner.
  if (o.MinersFirst) {
    s.Append(miners).Append(listAndArray);
  } else {
    s.Append(listAndArray).Append(miners);
  }
  s.End();
  return s.bytes;
}

}  // namespace Vendrisk::Testing
