#include "game/core/SaveFormat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <variant>

#include "engine/Error.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Writer.h"

namespace Vendrisk {
namespace {

using Engine::Nrbf::ClassInfo;
using Engine::Nrbf::Graph;
using Engine::Nrbf::Node;
using Engine::Nrbf::PrimitiveType;
using Engine::Nrbf::TypeInfo;
using Engine::Nrbf::Value;

constexpr std::string_view RecordClass = "GameData";
constexpr std::string_view LanguageClass = "GameData+Language";
constexpr std::string_view MinerClass = "GameData+Miner";
constexpr std::string_view ListClassPrefix = "System.Collections.Generic.List`1[[GameData+Miner";

// One primitive field of a record: its name in the stream and where it lives.
template <class Record>
struct Field {
  std::string_view Name;
  std::variant<bool Record::*, int32_t Record::*, float Record::*, double Record::*> Member;
};

// The GameData members in stream order; the language value and the miner list are handled apart.
enum class Special { None, Language, Miners };
struct RecordField {
  std::string_view Name;
  Special Kind;
  std::variant<bool GameData::*, int32_t GameData::*, float GameData::*, double GameData::*> Member;
};

const std::array<RecordField, 42> RecordFields{{
    {"Music", Special::None, &GameData::Music},
    {"Sound", Special::None, &GameData::Sound},
    {"LanguageGame", Special::Language, static_cast<bool GameData::*>(nullptr)},
    {"SoundAscend", Special::None, &GameData::SoundAscend},
    {"GoldGems", Special::None, &GameData::GoldGems},
    {"GoldGemsTotal", Special::None, &GameData::GoldGemsTotal},
    {"RedGems", Special::None, &GameData::RedGems},
    {"RedGemNumberRestart", Special::None, &GameData::RedGemNumberRestart},
    {"TouchNumber", Special::None, &GameData::TouchNumber},
    {"HireMinersTotal", Special::None, &GameData::HireMinersTotal},
    {"ImprovementsTotal", Special::None, &GameData::ImprovementsTotal},
    {"TapLevel", Special::None, &GameData::TapLevel},
    {"TapProductionBase", Special::None, &GameData::TapProductionBase},
    {"TapPriceBase", Special::None, &GameData::TapPriceBase},
    {"TapPriceMultiplier", Special::None, &GameData::TapPriceMultiplier},
    {"HiredMiners", Special::None, &GameData::HiredMiners},
    {"MaxHiredMiners", Special::None, &GameData::MaxHiredMiners},
    {"HireMinerPriceBase", Special::None, &GameData::HireMinerPriceBase},
    {"HireMinerPriceMultiplier", Special::None, &GameData::HireMinerPriceMultiplier},
    {"SpeedLevelMinerWalk", Special::None, &GameData::SpeedLevelMinerWalk},
    {"SpeedMinerWalk", Special::None, &GameData::SpeedMinerWalk},
    {"SpeedMinerWalkMultiplier", Special::None, &GameData::SpeedMinerWalkMultiplier},
    {"SpeedMinerWalkMaxLevel", Special::None, &GameData::SpeedMinerWalkMaxLevel},
    {"SpeedLevelMinerMining", Special::None, &GameData::SpeedLevelMinerMining},
    {"SpeedMinerMining", Special::None, &GameData::SpeedMinerMining},
    {"SpeedMinerMiningMultiplier", Special::None, &GameData::SpeedMinerMiningMultiplier},
    {"SpeedMinerMiningMaxLevel", Special::None, &GameData::SpeedMinerMiningMaxLevel},
    {"LevelMinerGoldGain", Special::None, &GameData::LevelMinerGoldGain},
    {"MinerGoldGainPriceBase", Special::None, &GameData::MinerGoldGainPriceBase},
    {"MinerGoldGainPriceMultiplier", Special::None, &GameData::MinerGoldGainPriceMultiplier},
    {"LevelTouchProduction", Special::None, &GameData::LevelTouchProduction},
    {"PriceTouchProduction", Special::None, &GameData::PriceTouchProduction},
    {"PriceTouchProductionMultiplier", Special::None, &GameData::PriceTouchProductionMultiplier},
    {"LevelMinerProduction", Special::None, &GameData::LevelMinerProduction},
    {"PriceMinerProduction", Special::None, &GameData::PriceMinerProduction},
    {"PriceMinerProductionMultiplier", Special::None, &GameData::PriceMinerProductionMultiplier},
    {"LevelMaximumMiners", Special::None, &GameData::LevelMaximumMiners},
    {"MaximumMinerMultiplier", Special::None, &GameData::MaximumMinerMultiplier},
    {"PriceMaximumMiner", Special::None, &GameData::PriceMaximumMiner},
    {"PriceMaximumMinerMultiplier", Special::None, &GameData::PriceMaximumMinerMultiplier},
    {"Miners", Special::Miners, static_cast<bool GameData::*>(nullptr)},
    {"ClickedLink", Special::None, &GameData::ClickedLink},
}};

const std::array<Field<GameData::Miner>, 10> MinerFields{{
    {"Id", &GameData::Miner::Id},
    {"Walking", &GameData::Miner::Walking},
    {"Mining", &GameData::Miner::Mining},
    {"WalkingWithGold", &GameData::Miner::WalkingWithGold},
    {"PositionX", &GameData::Miner::PositionX},
    {"PositionY", &GameData::Miner::PositionY},
    {"PositionZ", &GameData::Miner::PositionZ},
    {"Left", &GameData::Miner::Left},
    {"Right", &GameData::Miner::Right},
    {"TimeMining", &GameData::Miner::TimeMining},
}};

template <class Record, class Variant>
PrimitiveType TypeOf(const Variant& member) {
  switch (member.index()) {
    case 0: return PrimitiveType::Boolean;
    case 1: return PrimitiveType::Int32;
    case 2: return PrimitiveType::Single;
    default: return PrimitiveType::Double;
  }
}

template <class Record, class Variant>
Value Get(const Record& r, const Variant& member) {
  switch (member.index()) {
    case 0: return Value::Boolean(r.*std::get<0>(member));
    case 1: return Value::Int32(r.*std::get<1>(member));
    case 2: return Value::Single(r.*std::get<2>(member));
    default: return Value::Double(r.*std::get<3>(member));
  }
}

const char* TypeName(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Single: return "Single";
    default: return "Double";
  }
}

[[noreturn]] void Fail(const std::string& what) { throw Engine::PlatformError("save record: " + what); }

template <class Record, class Variant>
void Set(Record& r, const Variant& member, const Value* v, std::string_view owner, std::string_view name) {
  if (v == nullptr) Fail(std::string(owner) + " has no member " + std::string(name));
  const PrimitiveType want = TypeOf<Record>(member);
  if (!v->IsPrimitive(want)) {
    Fail("member " + std::string(name) + " of " + std::string(owner) + " is not a " + TypeName(want));
  }
  switch (member.index()) {
    case 0: r.*std::get<0>(member) = v->AsBoolean(); break;
    case 1: r.*std::get<1>(member) = v->AsInt32(); break;
    case 2: r.*std::get<2>(member) = v->AsSingle(); break;
    default: r.*std::get<3>(member) = v->AsDouble(); break;
  }
}

ClassInfo RecordClassInfo(const std::string& library, const std::string& listClass) {
  ClassInfo info{std::string(RecordClass), library, {}, {}};
  info.MemberNames.reserve(RecordFields.size());
  info.MemberTypes.reserve(RecordFields.size());
  for (const RecordField& f : RecordFields) {
    info.MemberNames.emplace_back(f.Name);
    switch (f.Kind) {
      case Special::Language: info.MemberTypes.push_back(TypeInfo::OfClass(std::string(LanguageClass), library)); break;
      case Special::Miners: info.MemberTypes.push_back(TypeInfo::OfSystemClass(listClass)); break;
      case Special::None: info.MemberTypes.push_back(TypeInfo::Of(TypeOf<GameData>(f.Member))); break;
    }
  }
  return info;
}

ClassInfo MinerClassInfo(const std::string& library) {
  ClassInfo info{std::string(MinerClass), library, {}, {}};
  info.MemberNames.reserve(MinerFields.size());
  info.MemberTypes.reserve(MinerFields.size());
  for (const auto& f : MinerFields) {
    info.MemberNames.emplace_back(f.Name);
    info.MemberTypes.push_back(TypeInfo::Of(TypeOf<GameData::Miner>(f.Member)));
  }
  return info;
}

std::string ListClassName(const std::string& library) {
  std::string name;
  name.reserve(ListClassPrefix.size() + library.size() + 4);
  name.append(ListClassPrefix).append(", ").append(library).append("]]");
  return name;
}

// The class node that `v` refers to, or nullptr when it is null or not a class object.
const Node* ClassNode(const Graph& g, const Value* v) {
  if (v == nullptr || v->Is != Value::Kind::Object || v->Node >= g.Nodes.size()) return nullptr;
  const Node& n = g.Nodes[v->Node];
  return n.Is == Node::Kind::Class ? &n : nullptr;
}

bool IsMinerList(std::string_view name) {
  if (name.substr(0, ListClassPrefix.size()) != ListClassPrefix) return false;
  const std::string_view rest = name.substr(ListClassPrefix.size());
  return (rest == "]]" || rest.substr(0, 1) == ",") && rest.size() >= 2 && rest.substr(rest.size() - 2) == "]]";
}

int32_t ListInt(const Graph& g, const Node& list, std::string_view name) {
  const Value* v = g.Member(list, name);
  if (v == nullptr) Fail("the miner list has no member " + std::string(name));
  if (!v->IsPrimitive(PrimitiveType::Int32)) Fail("member " + std::string(name) + " of the miner list is not an Int32");
  return v->AsInt32();
}

void ReadMiners(const Graph& g, const Value* member, GameData& game) {
  if (member == nullptr) Fail("GameData has no member Miners");
  const Node* list = ClassNode(g, member);
  if (list == nullptr) Fail("member Miners of GameData is not a list object");
  const std::string& listName = g.ClassOf(*list).Name;
  if (!IsMinerList(listName)) Fail("member Miners of GameData is a " + listName + ", not a list of GameData+Miner");
  const int32_t size = ListInt(g, *list, "_size");
  const int32_t version = ListInt(g, *list, "_version");
  const Value* items = g.Member(*list, "_items");
  if (items == nullptr) Fail("the miner list has no member _items");
  int32_t capacity = 0;
  const Node* array = nullptr;
  if (!items->IsNull()) {
    if (items->Is != Value::Kind::Object || g.Nodes[items->Node].Is != Node::Kind::Array) {
      Fail("member _items of the miner list is not an array");
    }
    array = &g.Nodes[items->Node];
    capacity = static_cast<int32_t>(array->Count);
  }
  if (size < 0 || size > capacity) {
    Fail("the miner list claims " + std::to_string(size) + " miners in an array of " + std::to_string(capacity));
  }
  std::vector<GameData::Miner> miners(static_cast<std::size_t>(size));
  for (int32_t i = 0; i < size; ++i) {
    const Value& element = g.ValuesOf(*array)[static_cast<std::size_t>(i)];
    const Node* miner = ClassNode(g, &element);
    if (miner == nullptr || g.ClassOf(*miner).Name != MinerClass) {
      Fail("miner " + std::to_string(i) + " of the list is not a GameData+Miner object");
    }
    for (const auto& f : MinerFields) {
      Set(miners[static_cast<std::size_t>(i)], f.Member, g.Member(*miner, f.Name), "GameData+Miner", f.Name);
    }
  }
  game.Miners.Restore(std::move(miners), capacity, version);
}

}  // namespace

Graph GameDataToGraph(const GameData& game) {
  const std::string library(SaveLibraryName);
  const std::string listClass = ListClassName(library);
  const std::size_t count = game.Miners.size();
  const std::size_t capacity = std::max<std::size_t>(count, static_cast<std::size_t>(std::max(0, game.Miners.Capacity())));

  Graph g;
  g.Classes.reserve(4);
  g.Nodes.reserve(count + 4);
  g.Values.reserve(RecordFields.size() + 1 + 3 + capacity + count * MinerFields.size());
  const uint32_t recordClass = g.AddClass(RecordClassInfo(library, listClass));
  const uint32_t languageClass = g.AddClass({std::string(LanguageClass), library, {"value__"}, {TypeInfo::Of(PrimitiveType::Int32)}});
  const uint32_t listClassIndex = g.AddClass({listClass, {}, {"_items", "_size", "_version"},
                                              {TypeInfo::OfClass(std::string(MinerClass) + "[]", library),
                                               TypeInfo::Of(PrimitiveType::Int32), TypeInfo::Of(PrimitiveType::Int32)}});
  const uint32_t minerClass = g.AddClass(MinerClassInfo(library));

  std::vector<Value> elements(capacity, Value::Null());
  std::array<Value, 10> minerValues;
  for (std::size_t i = 0; i < count; ++i) {
    const GameData::Miner& m = game.Miners[i];
    for (std::size_t f = 0; f < MinerFields.size(); ++f) minerValues[f] = Get(m, MinerFields[f].Member);
    elements[i] = Value::Ref(g.AddObject(minerClass, minerValues));
  }
  const uint32_t array = g.AddArray(TypeInfo::OfClass(std::string(MinerClass), library), elements);
  const std::array<Value, 3> listValues{Value::Ref(array), Value::Int32(static_cast<int32_t>(count)),
                                        Value::Int32(game.Miners.Version())};
  const uint32_t list = g.AddObject(listClassIndex, listValues);
  const Value language[] = {Value::Int32(static_cast<int32_t>(game.LanguageGame))};
  const uint32_t languageNode = g.AddObject(languageClass, language, true);

  std::array<Value, 42> record;
  for (std::size_t i = 0; i < RecordFields.size(); ++i) {
    switch (RecordFields[i].Kind) {
      case Special::Language: record[i] = Value::Ref(languageNode); break;
      case Special::Miners: record[i] = Value::Ref(list); break;
      case Special::None: record[i] = Get(game, RecordFields[i].Member); break;
    }
  }
  g.Root = g.AddObject(recordClass, record);
  return g;
}

namespace {

// Writes the save stream straight from the record, in the records and ids that the generic
// writer gives GameDataToGraph(game) (root 1, library 2, language -3, list 4, array 5, miners
// 6, 7, ...), without building the graph: a save happens after nearly every step.
class DirectWriter {
 public:
  explicit DirectWriter(std::vector<uint8_t>& o) : out(o) { out.clear(); }

  void Run(const GameData& game) {
    const std::string library(SaveLibraryName);
    const std::string listClass = ListClassName(library);
    const std::size_t count = game.Miners.size();
    const std::size_t capacity = std::max<std::size_t>(count, static_cast<std::size_t>(std::max(0, game.Miners.Capacity())));
    out.resize(4096 + capacity * 5 + count * 40);

    Byte(0); Int32(1); Int32(-1); Int32(1); Int32(0);
    Byte(12); Int32(2); String(library);
    ClassRecord(5, 1, RecordClassInfo(library, listClass));
    for (std::size_t i = 0; i < RecordFields.size(); ++i) {
      const RecordField& f = RecordFields[i];
      if (f.Kind == Special::Language) {
        ClassRecord(5, -3, {std::string(LanguageClass), library, {"value__"}, {TypeInfo::Of(PrimitiveType::Int32)}});
        Int32(static_cast<int32_t>(game.LanguageGame));
      } else if (f.Kind == Special::Miners) {
        Byte(9); Int32(4);
      } else {
        Put(Get(game, f.Member), TypeOf<GameData>(f.Member));
      }
    }
    ClassRecord(4, 4, {listClass, {}, {"_items", "_size", "_version"},
                       {TypeInfo::OfClass(std::string(MinerClass) + "[]", library), TypeInfo::Of(PrimitiveType::Int32),
                        TypeInfo::Of(PrimitiveType::Int32)}});
    Byte(9); Int32(5); Int32(static_cast<int32_t>(count)); Int32(game.Miners.Version());
    Byte(7); Int32(5); Byte(0); Int32(1); Int32(static_cast<int32_t>(capacity)); Byte(4);
    String(MinerClass); Int32(2);
    for (std::size_t i = 0; i < count; ++i) {
      Byte(9);
      Int32(static_cast<int32_t>(6 + i));
    }
    const std::size_t nulls = capacity - count;
    if (nulls == 1) {
      Byte(10);
    } else if (nulls > 1 && nulls < 256) {
      Byte(13); Byte(static_cast<uint8_t>(nulls));
    } else if (nulls >= 256) {
      Byte(14); Int32(static_cast<int32_t>(nulls));
    }
    for (std::size_t i = 0; i < count; ++i) {
      const auto id = static_cast<int32_t>(6 + i);
      if (i == 0) {
        ClassRecord(5, id, MinerClassInfo(library));
      } else {
        Byte(1); Int32(id); Int32(6);
      }
      // The ten values of a miner, written in one go: this loop is most of a large save.
      const GameData::Miner& m = game.Miners[i];
      uint8_t* p = Room(MinerValueBytes);
      p = Store(p, std::bit_cast<uint64_t>(m.Id), 8);
      *p++ = m.Walking ? 1 : 0;
      *p++ = m.Mining ? 1 : 0;
      *p++ = m.WalkingWithGold ? 1 : 0;
      p = Store(p, std::bit_cast<uint32_t>(m.PositionX), 4);
      p = Store(p, std::bit_cast<uint32_t>(m.PositionY), 4);
      p = Store(p, std::bit_cast<uint32_t>(m.PositionZ), 4);
      *p++ = m.Left ? 1 : 0;
      *p++ = m.Right ? 1 : 0;
      Store(p, std::bit_cast<uint32_t>(m.TimeMining), 4);
    }
    Byte(11);
    out.resize(len);
  }

 private:
  std::vector<uint8_t>& out;

  std::size_t len = 0;

  // Room for `n` more bytes; the buffer is cut to length at the end.
  uint8_t* Room(std::size_t n) {
    if (len + n > out.size()) out.resize(std::max(out.size() * 2, len + n + 64));
    uint8_t* p = out.data() + len;
    len += n;
    return p;
  }
  static constexpr std::size_t MinerValueBytes = 8 + 3 + 12 + 2 + 4;
  static uint8_t* Store(uint8_t* p, uint64_t bits, int n) {
    for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
    return p + n;
  }
  void Byte(int b) { *Room(1) = static_cast<uint8_t>(b); }
  void Flag(bool b) { *Room(1) = b ? 1 : 0; }
  void Le(uint64_t bits, int n) {
    uint8_t* p = Room(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
  }
  void Int32(int32_t v) { Le(static_cast<uint32_t>(v), 4); }
  void String(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    do {
      const auto b = static_cast<uint8_t>(n & 0x7F);
      n >>= 7;
      Byte(static_cast<uint8_t>(n != 0 ? (b | 0x80) : b));
    } while (n != 0);
    if (!s.empty()) std::memcpy(Room(s.size()), s.data(), s.size());
  }
  void Put(const Value& v, PrimitiveType t) {
    switch (t) {
      case PrimitiveType::Boolean: Flag(v.AsBoolean()); break;
      case PrimitiveType::Double: Le(v.Bits, 8); break;
      default: Le(v.Bits, 4); break;
    }
  }
  // A class record with members and types (5: in the game library, id 2; 4: a system class).
  void ClassRecord(uint8_t type, int32_t id, const ClassInfo& info) {
    Byte(type); Int32(id); String(info.Name); Int32(static_cast<int32_t>(info.MemberNames.size()));
    for (const std::string& n : info.MemberNames) String(n);
    for (const TypeInfo& t : info.MemberTypes) Byte(static_cast<uint8_t>(t.Binary));
    for (const TypeInfo& t : info.MemberTypes) {
      if (t.Binary == Engine::Nrbf::BinaryType::Primitive) Byte(static_cast<uint8_t>(t.Primitive));
      if (t.Binary == Engine::Nrbf::BinaryType::SystemClass) String(t.ClassName);
      if (t.Binary == Engine::Nrbf::BinaryType::Class) {
        String(t.ClassName);
        Int32(2);
      }
    }
    if (type == 5) Int32(2);
  }
};

}  // namespace

void SerializeGameData(const GameData& game, std::vector<uint8_t>& out) {
  DirectWriter writer(out);
  writer.Run(game);
}

std::vector<uint8_t> SerializeGameData(const GameData& game) {
  std::vector<uint8_t> out;
  SerializeGameData(game, out);
  return out;
}

GameData GameDataFromGraph(const Graph& g) {
  if (g.Root >= g.Nodes.size()) Fail("the stream has no root object");
  const Node& root = g.Nodes[g.Root];
  if (root.Is != Node::Kind::Class) Fail("the root object is not a class object");
  if (g.ClassOf(root).Name != RecordClass) Fail("the root object is a " + g.ClassOf(root).Name + ", not a GameData record");
  GameData game;
  for (const RecordField& f : RecordFields) {
    const Value* v = g.Member(root, f.Name);
    switch (f.Kind) {
      case Special::None: Set(game, f.Member, v, "GameData", f.Name); break;
      case Special::Language: {
        if (v == nullptr) Fail("GameData has no member LanguageGame");
        const Node* language = ClassNode(g, v);
        if (language == nullptr || g.ClassOf(*language).Name != LanguageClass) {
          Fail("member LanguageGame of GameData is not a GameData+Language value");
        }
        const Value* inner = g.Member(*language, "value__");
        if (inner == nullptr || !inner->IsPrimitive(PrimitiveType::Int32)) {
          Fail("the GameData+Language value has no Int32 member value__");
        }
        game.LanguageGame = static_cast<GameData::Language>(inner->AsInt32());
        break;
      }
      case Special::Miners: ReadMiners(g, v, game); break;
    }
  }
  return game;
}

GameData DeserializeGameData(std::span<const uint8_t> bytes) { return GameDataFromGraph(Engine::Nrbf::Read(bytes)); }

}  // namespace Vendrisk
