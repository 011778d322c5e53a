/*
 * Turns a game record into the binary save stream and back. Reading runs the generic nrbf reader
 * over the bytes, and GameDataFromGraph then copies the members out of the graph by name, failing
 * with Engine::PlatformError on a missing or mistyped one. Writing skips the graph: DirectWriter
 * lays the bytes down itself, in the layout GameDataToGraph describes, so a change to the layout
 * belongs in both. Both directions walk GameDataFields and MinerFields, whose order is the order
 * of the members in a written stream.
 */
#include "game/core/SaveFormat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/NumberChars.h"
#include "engine/Error.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Records.h"
#include "engine/nrbf/Writer.h"
#include "game/core/GameDataFields.h"

namespace Vendrisk {
namespace {

using Engine::Nrbf::BinaryArrayType;
using Engine::Nrbf::BinaryType;
using Engine::Nrbf::ClassInfo;
using Engine::Nrbf::Graph;
using Engine::Nrbf::Node;
using Engine::Nrbf::PrimitiveType;
using Engine::Nrbf::RecordType;
using Engine::Nrbf::TypeInfo;
using Engine::Nrbf::Value;

constexpr std::string_view RecordClass = "GameData";
constexpr std::string_view LanguageClass = "GameData+Language";
constexpr std::string_view MinerClass = "GameData+Miner";
// Stops right after the type argument's name, because the library that follows may differ between
// saves. ListClassName completes it and IsMinerList matches against it.
constexpr std::string_view ListClassPrefix = "System.Collections.Generic.List`1[[GameData+Miner";

// The primitive type of a Boolean, Int32, Single or Double field.
PrimitiveType TypeOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::Boolean: return PrimitiveType::Boolean;
    case FieldKind::Int32: return PrimitiveType::Int32;
    case FieldKind::Single: return PrimitiveType::Single;
    // Language and MinerList would fall in here too, so code that walks GameDataFields has to
    // branch off those two kinds before it asks.
    default: return PrimitiveType::Double;
  }
}

// The value of a primitive field of `r`.
template <class Record>
Value Get(const Record& r, const RecordField<Record>& field) {
  // Visit passes the member with its own C++ type, so the branch is settled at compile time for
  // each type.
  return field.Visit(r, [](const auto& v) {
    using T = std::remove_cvref_t<decltype(v)>;
    if constexpr (std::is_same_v<T, bool>) return Value::Boolean(v);
    else if constexpr (std::is_same_v<T, int32_t>) return Value::Int32(v);
    else if constexpr (std::is_same_v<T, float>) return Value::Single(v);
    else if constexpr (std::is_same_v<T, double>) return Value::Double(v);
    else return Value::Null();  // the language value and the list are written apart
  });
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

// Checks presence and exact type before it touches the member. Nothing is converted: an Int32 in
// the stream is refused for a Double field. `owner` serves the messages only.
template <class Record>
void Set(Record& r, const RecordField<Record>& field, const Value* v, std::string_view owner) {
  if (v == nullptr) Fail(std::string(owner) + " has no member " + std::string(field.Name));
  const PrimitiveType want = TypeOf(field.Kind);
  if (!v->IsPrimitive(want)) {
    Fail("member " + std::string(field.Name) + " of " + std::string(owner) + " is not a " + TypeName(want));
  }
  field.Visit(r, [v](auto& member) {
    using T = std::remove_cvref_t<decltype(member)>;
    if constexpr (std::is_same_v<T, bool>) member = v->AsBoolean();
    else if constexpr (std::is_same_v<T, int32_t>) member = v->AsInt32();
    else if constexpr (std::is_same_v<T, float>) member = v->AsSingle();
    else if constexpr (std::is_same_v<T, double>) member = v->AsDouble();
  });
}

// Names and types are pushed in step, one pair per entry of GameDataFields. The values carry no
// names of their own in the stream, so both writers must emit them in this same order.
ClassInfo RecordClassInfo(const std::string& library, const std::string& listClass) {
  ClassInfo info{std::string(RecordClass), library, {}, {}};
  info.MemberNames.reserve(GameDataFields.size());
  info.MemberTypes.reserve(GameDataFields.size());
  for (const RecordField<GameData>& f : GameDataFields) {
    info.MemberNames.emplace_back(f.Name);
    switch (f.Kind) {
      case FieldKind::Language: info.MemberTypes.push_back(TypeInfo::OfClass(std::string(LanguageClass), library)); break;
      // The list belongs to the platform, so it is described without a library, unlike the
      // language value and the miners.
      case FieldKind::MinerList: info.MemberTypes.push_back(TypeInfo::OfSystemClass(listClass)); break;
      default: info.MemberTypes.push_back(TypeInfo::Of(TypeOf(f.Kind))); break;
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
    info.MemberTypes.push_back(TypeInfo::Of(TypeOf(f.Kind)));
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
  // The index comes from the stream's graph, so it is held against the node count before use.
  if (v == nullptr || v->Is != Value::Kind::Object || v->Node >= g.Nodes.size()) return nullptr;
  const Node& n = g.Nodes[v->Node];
  return n.Is == Node::Kind::Class ? &n : nullptr;
}

bool IsMinerList(std::string_view name) {
  if (name.substr(0, ListClassPrefix.size()) != ListClassPrefix) return false;
  // The type argument ends with its library (", Quarry, Version=...") or at once, and closes
  // with "]]"; the platform's reader takes anything after that (the list's own library).
  const std::string_view rest = name.substr(ListClassPrefix.size());
  // The character after the prefix must end the name. Without that test a list of some
  // "GameData+MinerX" would pass, since it starts with the same prefix.
  return (rest.substr(0, 2) == "]]" || rest.substr(0, 1) == ",") && rest.find("]]") != std::string_view::npos;
}

int32_t ListInt(const Graph& g, const Node& list, std::string_view name) {
  const Value* v = g.Member(list, name);
  if (v == nullptr) Fail("the miner list has no member " + std::string(name));
  if (!v->IsPrimitive(PrimitiveType::Int32)) Fail("member " + std::string(name) + " of the miner list is not an Int32");
  return v->AsInt32();
}

// Builds the miners in a local vector and hands them to `game` in the last step, so a failure on
// the way leaves its list untouched. A null member returns early and keeps the list `game` came
// with.
void ReadMiners(const Graph& g, const Value* member, GameData& game, std::vector<std::string>* notes) {
  if (member == nullptr) Fail("GameData has no member Miners");
  if (member->IsNull()) {
    // Another writer's way of saying "no miners".
    if (notes != nullptr) notes->push_back("member Miners of GameData is null; read as an empty list");
    return;
  }
  const Node* list = ClassNode(g, member);
  if (list == nullptr) Fail("member Miners of GameData is not a list object");
  const std::string& listName = g.ClassOf(*list).Name;
  if (!IsMinerList(listName)) Fail("member Miners of GameData is a " + listName + ", not a list of GameData+Miner");
  const int32_t size = ListInt(g, *list, "_size");
  const int32_t version = ListInt(g, *list, "_version");
  const Value* items = g.Member(*list, "_items");
  if (items == nullptr) Fail("the miner list has no member _items");
  // A null _items leaves capacity 0 and `array` null. Only a size of 0 then passes the check
  // below, so the loop that dereferences `array` does not run.
  int32_t capacity = 0;
  const Node* array = nullptr;
  if (!items->IsNull()) {
    if (items->Is != Value::Kind::Object || g.Nodes[items->Node].Is != Node::Kind::Array) {
      Fail("member _items of the miner list is not an array");
    }
    array = &g.Nodes[items->Node];
    capacity = static_cast<int32_t>(array->Count);
  }
  // Must come before the vector is sized: it bounds the claimed size by the array that was really
  // read. With size 5 and capacity 8 the first five slots are read and the last three are ignored,
  // whatever they hold.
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
    // Looking members up by name lets the stream hold them in another order than MinerFields.
    for (const auto& f : MinerFields) {
      Set(miners[static_cast<std::size_t>(i)], f, g.Member(*miner, f.Name), "GameData+Miner");
    }
  }
  // Capacity and version go along with the miners because the writers put both back into the
  // stream.
  game.Miners.Restore(std::move(miners), capacity, version);
}

}  // namespace

// Adds the objects from the inside out, miners, array, list, language value and then the record,
// because a reference needs the index that adding its target returns.
Graph GameDataToGraph(const GameData& game) {
  const std::string library(SaveLibraryName);
  const std::string listClass = ListClassName(library);
  const std::size_t count = game.Miners.size();
  // A negative capacity counts as 0, and the result is at least the number of miners, so the array
  // has a slot for each of them. Five miners with capacity 8 give an array of 8.
  const std::size_t capacity = std::max<std::size_t>(count, static_cast<std::size_t>(std::max(0, game.Miners.Capacity())));

  Graph g;
  g.Classes.reserve(4);
  // The 4 extra nodes are the array, the list, the language value and the record.
  g.Nodes.reserve(count + 4);
  // Sums the record's fields, 1 language number, 3 list members, the array slots and the fields of
  // the miners.
  g.Values.reserve(GameDataFields.size() + 1 + 3 + capacity + count * MinerFields.size());
  const uint32_t recordClass = g.AddClass(RecordClassInfo(library, listClass));
  const uint32_t languageClass = g.AddClass({std::string(LanguageClass), library, {"value__"}, {TypeInfo::Of(PrimitiveType::Int32)}});
  const uint32_t listClassIndex = g.AddClass({listClass, {}, {"_items", "_size", "_version"},
                                              {TypeInfo::OfClass(std::string(MinerClass) + "[]", library),
                                               TypeInfo::Of(PrimitiveType::Int32), TypeInfo::Of(PrimitiveType::Int32)}});
  const uint32_t minerClass = g.AddClass(MinerClassInfo(library));

  // The slots start as null, so those past the last miner need no further step.
  std::vector<Value> elements(capacity, Value::Null());
  // One buffer reused for each miner and passed on whole. The loop fills one slot per entry of
  // MinerFields, so a field added there needs a slot here.
  std::array<Value, 10> minerValues;
  for (std::size_t i = 0; i < count; ++i) {
    const GameData::Miner& m = game.Miners[i];
    for (std::size_t f = 0; f < MinerFields.size(); ++f) minerValues[f] = Get(m, MinerFields[f]);
    elements[i] = Value::Ref(g.AddObject(minerClass, minerValues));
  }
  const uint32_t array = g.AddArray(TypeInfo::OfClass(std::string(MinerClass), library), elements);
  const std::array<Value, 3> listValues{Value::Ref(array), Value::Int32(static_cast<int32_t>(count)),
                                        Value::Int32(game.Miners.Version())};
  const uint32_t list = g.AddObject(listClassIndex, listValues);
  const Value language[] = {Value::Int32(static_cast<int32_t>(game.LanguageGame))};
  const uint32_t languageNode = g.AddObject(languageClass, language, true);

  std::array<Value, GameDataFields.size()> record;
  for (std::size_t i = 0; i < GameDataFields.size(); ++i) {
    switch (GameDataFields[i].Kind) {
      case FieldKind::Language: record[i] = Value::Ref(languageNode); break;
      case FieldKind::MinerList: record[i] = Value::Ref(list); break;
      default: record[i] = Get(game, GameDataFields[i]); break;
    }
  }
  g.Root = g.AddObject(recordClass, record);
  return g;
}

namespace {

// The bytes of a primitive field's value: one for a boolean, else its bits, little-endian.
template <class T>
constexpr std::size_t ValueBytes() {
  return std::is_same_v<T, bool> ? 1 : sizeof(T);
}
// The member of MinerFields[I], picked at compile time so the walk costs no lookup.
template <std::size_t I>
constexpr auto MinerMember() {
  return std::get<MinerFields[I].Pointer.index()>(MinerFields[I].Pointer);
}
template <std::size_t... I>
constexpr std::size_t FieldBytes(std::index_sequence<I...>) {
  // Adds up the widths at compile time: a Boolean, an Int32 and a Double would give 1 + 4 + 8 =
  // 13. There is no padding between the values, so this can differ from sizeof(Miner).
  return (ValueBytes<std::remove_cvref_t<decltype(std::declval<GameData::Miner>().*MinerMember<I>())>>() + ...);
}
// A miner's values in the stream, in the order of MinerFields.
constexpr std::size_t MinerValueBytes = FieldBytes(std::make_index_sequence<MinerFields.size()>());

// Writes the save stream straight from the record, in the records and ids that the generic
// writer gives GameDataToGraph(game) (root 1, library 2, language -3, list 4, array 5, miners
// 6, 7, ...), without building the graph: a save happens after nearly every step.
class DirectWriter {
 public:
  // Clearing drops the old content but keeps the vector's allocation, which is what makes a buffer
  // reused between saves cheap.
  explicit DirectWriter(std::vector<uint8_t>& o) : out(o) { out.clear(); }

  /// The bytes of one class record (the same in every save).
  static std::vector<uint8_t> Encoded(RecordType type, int32_t id, const ClassInfo& info) {
    std::vector<uint8_t> bytes;
    DirectWriter w(bytes);
    w.ClassRecord(type, id, info);
    // Room makes the buffer longer than what was written, so the surplus has to go before these
    // bytes are copied into a save.
    bytes.resize(w.len);
    return bytes;
  }

  // Emits the header, the library, the record with its values, the list, the array and then the
  // miners. The order matters: ids are fixed numbers, and the values must directly follow the
  // class record that describes them.
  void Run(const GameData& game) {
    // The class records are the same in every save: built once.
    static const std::string library(SaveLibraryName);
    static const std::string listClass = ListClassName(library);
    static const ClassInfo recordInfo = RecordClassInfo(library, listClass);
    static const ClassInfo languageInfo{std::string(LanguageClass), library, {"value__"}, {TypeInfo::Of(PrimitiveType::Int32)}};
    static const ClassInfo listInfo{listClass, {}, {"_items", "_size", "_version"},
                                    {TypeInfo::OfClass(std::string(MinerClass) + "[]", library), TypeInfo::Of(PrimitiveType::Int32),
                                     TypeInfo::Of(PrimitiveType::Int32)}};
    static const ClassInfo minerInfo = MinerClassInfo(library);
    // The ids 1, -3, 4 and 6 are baked into these bytes. They have to agree with the references
    // written below: 4 for the list, 5 for the array and 6 + i for miner i.
    static const std::vector<uint8_t> recordBytes = Encoded(RecordType::ClassWithMembersAndTypes, 1, recordInfo);
    static const std::vector<uint8_t> languageBytes = Encoded(RecordType::ClassWithMembersAndTypes, -3, languageInfo);
    static const std::vector<uint8_t> listBytes = Encoded(RecordType::SystemClassWithMembersAndTypes, 4, listInfo);
    static const std::vector<uint8_t> minerBytes = Encoded(RecordType::ClassWithMembersAndTypes, 6, minerInfo);
    const std::size_t count = game.Miners.size();
    const std::size_t capacity = std::max<std::size_t>(count, static_cast<std::size_t>(std::max(0, game.Miners.Capacity())));
    // An estimate, not a limit: 5 bytes per array slot for a tag and an id, and 40 per miner. One
    // miner with capacity 4 gives 4096 + 20 + 40 = 4156 bytes. If it falls short, Room grows the
    // buffer.
    out.resize(4096 + capacity * 5 + count * 40);

    // The numbers are the root's id 1, the header id -1 and the format version, 1 and 0.
    Byte(RecordType::SerializationHeader); Int32(1); Int32(-1); Int32(1); Int32(0);
    // Gives the library the id 2, which the class records and the array refer to.
    Byte(RecordType::BinaryLibrary); Int32(2); String(library);
    Bytes(recordBytes);
    for (const RecordField<GameData>& f : GameDataFields) {
      if (f.Kind == FieldKind::Language) {
        // The language value is a value type, so its whole object stands in the member's place,
        // while the list is only referred to here and follows after the record.
        Bytes(languageBytes);
        Int32(static_cast<int32_t>(game.LanguageGame));
      } else if (f.Kind == FieldKind::MinerList) {
        Byte(RecordType::MemberReference); Int32(4);
      } else {
        // No tag precedes a primitive value. A reader knows its width from the types in the class
        // record.
        Put(Get(game, f), TypeOf(f.Kind));
      }
    }
    Bytes(listBytes);
    // The three list members in the order of listInfo: a reference to the array, then _size and
    // _version as bare numbers.
    Byte(RecordType::MemberReference); Int32(5); Int32(static_cast<int32_t>(count)); Int32(game.Miners.Version());
    Byte(RecordType::BinaryArray); Int32(5); Byte(static_cast<int>(BinaryArrayType::Single)); Int32(1);
    // The length is the capacity, not the count, so the references and nulls that follow must add
    // up to it.
    Int32(static_cast<int32_t>(capacity)); Byte(static_cast<int>(BinaryType::Class));
    String(MinerClass); Int32(2);
    // The pointer holds only until the next call of Room, which may move the buffer, so the loop
    // stores without calling it.
    uint8_t* refs = Room(count * 5);
    for (std::size_t i = 0; i < count; ++i) {
      *refs++ = static_cast<uint8_t>(RecordType::MemberReference);
      // Miner i gets id 6 + i, so the third miner is 8. The miner records further down must use
      // the same ids.
      refs = Store(refs, static_cast<uint32_t>(6 + i), 4);
    }
    // A run of nulls takes the shortest record that can hold its length. Capacity 8 with 5 miners
    // leaves 3, written as a tag and one byte; a run of 300 takes a tag and four bytes, and a run
    // of 0 writes nothing.
    const std::size_t nulls = capacity - count;
    if (nulls == 1) {
      Byte(RecordType::ObjectNull);
    } else if (nulls > 1 && nulls < 256) {
      Byte(RecordType::ObjectNullMultiple256); Byte(static_cast<uint8_t>(nulls));
    } else if (nulls >= 256) {
      Byte(RecordType::ObjectNullMultiple); Int32(static_cast<int32_t>(nulls));
    }
    // The miners in one stretch: the first with its class record, the others referring to it.
    if (count > 0) {
      // Must match exactly what the loop stores. A later miner costs 9 bytes before its values: a
      // tag, its own id and the id of the miner whose class it shares. Three miners take
      // minerBytes, 2 * 9 and 3 * MinerValueBytes. The check for count > 0 also keeps count - 1
      // from wrapping round.
      uint8_t* p = Room(minerBytes.size() + MinerValueBytes + (count - 1) * (9 + MinerValueBytes));
      for (std::size_t i = 0; i < count; ++i) {
        if (i == 0) {
          p = std::copy(minerBytes.begin(), minerBytes.end(), p);
        } else {
          *p++ = static_cast<uint8_t>(RecordType::ClassWithId);
          p = Store(p, static_cast<uint32_t>(6 + i), 4);
          // Names object 6, the first miner, as the one whose class record describes this one too.
          p = Store(p, 6, 4);
        }
        p = StoreFields(p, game.Miners[i], std::make_index_sequence<MinerFields.size()>());
      }
    }
    Byte(RecordType::MessageEnd);
    // Drops the unused room; without this the stream would end in leftover bytes.
    out.resize(len);
  }

 private:
  // The caller's vector, which must outlive the writer. Its size is the room at hand during a run,
  // and `len` says how much of it is written.
  std::vector<uint8_t>& out;

  std::size_t len = 0;

  // Room for `n` more bytes; the buffer is cut to length at the end.
  uint8_t* Room(std::size_t n) {
    // At least doubles when full, so that many small writes cost few moves. From an empty buffer
    // one byte asks for max(0, 0 + 1 + 64) = 65 bytes.
    if (len + n > out.size()) out.resize(std::max(out.size() * 2, len + n + 64));
    uint8_t* p = out.data() + len;
    len += n;
    return p;
  }
  static uint8_t* Store(uint8_t* p, uint64_t bits, int n) {
    // Shifting puts the low byte first whatever the machine's own byte order: 0x0102 in 4 bytes
    // becomes 02 01 00 00.
    for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
    return p + n;
  }
  template <class T>
  static uint8_t* StoreValue(uint8_t* p, T v) {
    if constexpr (std::is_same_v<T, bool>) {
      *p = v ? 1 : 0;
      return p + 1;
    } else if constexpr (std::is_same_v<T, double>) {
      // Copies the bit pattern instead of converting the number, so fractions survive exactly.
      return Store(p, Engine::BitCast<uint64_t>(v), 8);
    } else if constexpr (std::is_same_v<T, float>) {
      return Store(p, Engine::BitCast<uint32_t>(v), 4);
    } else {
      return Store(p, static_cast<uint32_t>(v), 4);
    }
  }
  // The comma fold runs strictly from left to right, so the values land in the order of
  // MinerFields, each starting where the last one ended.
  template <std::size_t... I>
  static uint8_t* StoreFields(uint8_t* p, const GameData::Miner& m, std::index_sequence<I...>) {
    ((p = StoreValue(p, m.*MinerMember<I>())), ...);
    return p;
  }
  void Byte(int b) { *Room(1) = static_cast<uint8_t>(b); }
  void Byte(RecordType t) { Byte(static_cast<int>(t)); }
  void Bytes(const std::vector<uint8_t>& b) { std::memcpy(Room(b.size()), b.data(), b.size()); }
  void Flag(bool b) { *Room(1) = b ? 1 : 0; }
  void Le(uint64_t bits, int n) {
    uint8_t* p = Room(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
  }
  void Int32(int32_t v) { Le(static_cast<uint32_t>(v), 4); }
  void String(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    // The length goes out in groups of 7 bits, low group first, with the high bit set while more
    // follow. A length of 200 becomes C8 01: 200 & 0x7F is 0x48, plus 0x80, then 1. Testing at the
    // end lets an empty string still write its one zero byte.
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
      // Int32 and Single both take four bytes, and the Value already holds their raw bits.
      default: Le(v.Bits, 4); break;
    }
  }
  // A class record with members and types (in the game library, id 2, or a system class).
  void ClassRecord(RecordType type, int32_t id, const ClassInfo& info) {
    Byte(type); Int32(id); String(info.Name); Int32(static_cast<int32_t>(info.MemberNames.size()));
    for (const std::string& n : info.MemberNames) String(n);
    for (const TypeInfo& t : info.MemberTypes) Byte(static_cast<uint8_t>(t.Binary));
    // A second pass, because the format wants the kinds of all members together before any of
    // their details. A primitive adds its type, a system class its name, and a game class its name
    // and library id.
    for (const TypeInfo& t : info.MemberTypes) {
      if (t.Binary == Engine::Nrbf::BinaryType::Primitive) Byte(static_cast<uint8_t>(t.Primitive));
      if (t.Binary == Engine::Nrbf::BinaryType::SystemClass) String(t.ClassName);
      if (t.Binary == Engine::Nrbf::BinaryType::Class) {
        String(t.ClassName);
        Int32(2);
      }
    }
    // A system class has no library id, and a reader would take one written here for the first
    // member's value.
    if (type == RecordType::ClassWithMembersAndTypes) Int32(2);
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

// Fills a fresh record field by field. Any failure throws, so a caller gets a complete record or
// none.
GameData GameDataFromGraph(const Graph& g, std::vector<std::string>* notes) {
  // Catches an empty graph too, where any root index is out of range.
  if (g.Root >= g.Nodes.size()) Fail("the stream has no root object");
  const Node& root = g.Nodes[g.Root];
  if (root.Is != Node::Kind::Class) Fail("the root object is not a class object");
  if (g.ClassOf(root).Name != RecordClass) Fail("the root object is a " + g.ClassOf(root).Name + ", not a GameData record");
  GameData game;
  for (const RecordField<GameData>& f : GameDataFields) {
    const Value* v = g.Member(root, f.Name);
    switch (f.Kind) {
      case FieldKind::Language: {
        if (v == nullptr) Fail("GameData has no member LanguageGame");
        // Though it is one number in memory, the stream keeps the language as an object of its own
        // class with the single member value__.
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
      case FieldKind::MinerList: ReadMiners(g, v, game, notes); break;
      default: Set(game, f, v, "GameData"); break;
    }
  }
  return game;
}

GameData DeserializeGameData(std::span<const uint8_t> bytes, std::vector<std::string>* notes) {
  std::size_t end = 0;
  // The reader sets `end` to where the stream stopped. With 1000 bytes and an end of 990, the
  // record is still returned and a note tells of 10 bytes.
  GameData game = GameDataFromGraph(Engine::Nrbf::Read(bytes, {}, &end), notes);
  if (end < bytes.size() && notes != nullptr) {
    notes->push_back(std::to_string(bytes.size() - end) + " bytes after the stream's end are not part of the record; the next save leaves them out");
  }
  return game;
}

std::string UnplayableReason(const GameData& game) {
  // The limit itself is playable: 10,000 miners give "", 10,001 give the reason.
  if (game.Miners.size() <= MaxMiners) return "";
  return "it holds " + std::to_string(game.Miners.size()) + " miners, and the game plays at most " + std::to_string(MaxMiners);
}

GameData DeserializeWholeSave(std::span<const uint8_t> bytes) {
  std::size_t end = 0;
  GameData game = GameDataFromGraph(Engine::Nrbf::Read(bytes, {}, &end));
  // Checked before the miner count, so a save with both problems is refused for its extra bytes.
  // No notes are asked for above, so a null miner list is read as empty without a word.
  if (end < bytes.size()) {
    throw Engine::PlatformError(std::to_string(bytes.size() - end) + " bytes follow the stream's end at byte " + std::to_string(end) +
                                "; a save is one stream with nothing after it");
  }
  if (const std::string why = UnplayableReason(game); !why.empty()) throw Engine::PlatformError(why);
  return game;
}

}  // namespace Vendrisk
