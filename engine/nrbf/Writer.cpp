/*
 * Turns an object graph into one byte stream, starting at the root and following the references it
 * meets. The header goes out first, then a queue is worked through: writing one node puts small
 * things in place and appends newly met objects to the queue, until none are left. One counter
 * numbers objects, libraries and in-place value objects alike, so the order of the writing calls
 * decides the ids in the output. Library records have to go out before the record that names them.
 * Bytes are stored through a raw cursor into the output vector, which is longer than its content
 * until the end of the run.
 */
#include "engine/nrbf/Writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/nrbf/Records.h"

namespace Engine::Nrbf {
namespace {

// Value-type objects are written in place without being marked as met, so one that contains itself
// would recurse for ever. Depth 64 still passes and depth 65 throws.
constexpr int MaxInPlaceDepth = 64;

class Emitter {
 public:
  Emitter(const Graph& g, std::vector<uint8_t>& out) : graph(g), buf(out) {
    buf.clear();
    // Rough size: ten bytes per value plus the class descriptions; grows if short.
    std::size_t guess = 64 + graph.Values.size() * 10 + graph.Nodes.size() * 8;
    for (const ClassInfo& c : graph.Classes) {
      guess += c.Name.size() + c.Library.size() + 16;
      for (const std::string& n : c.MemberNames) guess += n.size() + 8;
    }
    // From here the vector's size is the room available and `len` is the content, so writes need
    // no push_back.
    buf.resize(guess);
    data = buf.data();
    size = buf.size();
    // Worked out once per class, in member order, so that WriteClass can pick the way to write a
    // value from one byte.
    for (const ClassInfo& c : graph.Classes) {
      std::vector<uint8_t> codes;
      codes.reserve(c.MemberTypes.size());
      for (const TypeInfo& t : c.MemberTypes) codes.push_back(t.Binary == BinaryType::Primitive ? SizeCode(t.Primitive) : RecordValueCode);
      memberCodes.push_back(std::move(codes));
    }
    // Ids are handed out by pre-increment and start at 1, which leaves 0 free to mean "not met".
    ids.assign(graph.Nodes.size(), 0);
    metadataOfClass.assign(graph.Classes.size(), 0);
  }

  void Run() {
    // Covers the empty graph too, where no index is valid.
    if (graph.Root >= graph.Nodes.size()) throw std::invalid_argument("object graph has no root node");
    ids[graph.Root] = ++next;
    Byte(RecordType::SerializationHeader);
    Int32(ids[graph.Root]);
    Int32(-1);
    Int32(1);
    Int32(0);
    queue.push_back(graph.Root);
    // Goes by index and asks for size() again each round, because writing a node can append to the
    // queue and move its storage.
    for (std::size_t head = 0; head < queue.size(); ++head) WriteTopLevel(queue[head]);
    Byte(RecordType::MessageEnd);
    // Cuts off the spare room. If something throws before this, the output holds a partial stream
    // plus padding and must not be used.
    buf.resize(len);
  }

 private:
  const Graph& graph;
  std::vector<uint8_t>& buf;
  uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t len = 0;
  std::vector<int32_t> ids;              // stream id per node, 0 until met
  std::vector<int32_t> metadataOfClass;  // id of the record carrying each class's members, 0 until written
  struct WrittenClass {
    uint32_t Index;
    int32_t Id;
  };
  // Searched by content, so that two equal class descriptions under different indexes share one
  // set of metadata.
  std::vector<WrittenClass> writtenClasses;
  // The name is a view into the graph's own strings, so the graph must stay unchanged while the
  // emitter runs.
  struct WrittenLibrary {
    std::string_view Name;
    int32_t Id;
  };
  std::vector<WrittenLibrary> libraries;
  // Nodes that already have an id but whose record may still be owed, in the order they were met.
  std::vector<uint32_t> queue;
  // Last number handed out. Negative ids use it up as well: after 4, a value object becomes -5 and
  // the next object 6.
  int32_t next = 0;
  // Per class, per member: how its value is written (fixed byte count, boolean, other primitive, record).
  std::vector<std::vector<uint8_t>> memberCodes;
  static constexpr uint8_t RecordValueCode = 0;
  static constexpr uint8_t BooleanCode = 0x81;
  static constexpr uint8_t VariableCode = 0xFF;

  // A size of 0 means the length varies. It is turned into VariableCode because a plain 0 would
  // read as RecordValueCode.
  static uint8_t SizeCode(PrimitiveType t) {
    if (t == PrimitiveType::Boolean) return BooleanCode;
    const std::size_t fixed = FixedPrimitiveSize(t);
    return fixed == 0 ? VariableCode : static_cast<uint8_t>(fixed);
  }
  [[noreturn]] static void Mismatch(PrimitiveType type) {
    throw std::invalid_argument("value does not match its primitive type " + std::to_string(static_cast<int>(type)));
  }

  // The pointer holds only until the next write, since growing may move the buffer.
  uint8_t* Room(std::size_t n) {
    if (len + n > size) Grow(n);
    uint8_t* p = data + len;
    len += n;
    return p;
  }
  void Grow(std::size_t n) {
    // Doubling keeps repeated growth cheap, and the second term covers one large request: with
    // size 100, len 98 and n 300 the result is 414, not 200.
    buf.resize(std::max(buf.size() * 2, len + n + 16));
    data = buf.data();
    size = buf.size();
  }
  void Byte(uint8_t b) { *Room(1) = b; }
  void Byte(RecordType t) { Byte(static_cast<uint8_t>(t)); }
  // The low `n` bytes of `bits`, little-endian. Stores eight and keeps `n`: the rest is overwritten.
  void Bytes(uint64_t bits, std::size_t n) {
    // Needs eight free bytes even when n is 1, because the store below is always eight wide.
    // Writing 1 with n = 4 stores 01 and seven zeros, moves on by four, and the next write covers
    // the other four.
    if (len + 8 > size) Grow(8);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(data + len, &bits, 8);
    } else {
      for (int i = 0; i < 8; ++i) data[len + static_cast<std::size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
    }
    len += n;
  }
  void Int32(int32_t v) { Bytes(static_cast<uint32_t>(v), 4); }
  void String(std::string_view s) {
    if (s.size() > 0x7FFFFFFFu) throw std::invalid_argument("string too long for the stream");
    uint32_t n = static_cast<uint32_t>(s.size());
    // Length prefix in bytes, seven bits at a time, low bits first, with the top bit set while
    // more follow: 300 gives AC 02. The do-while makes an empty string write a single 0.
    do {
      uint8_t b = static_cast<uint8_t>(n & 0x7F);
      n >>= 7;
      Byte(static_cast<uint8_t>(n != 0 ? (b | 0x80) : b));
    } while (n != 0);
    if (!s.empty()) std::memcpy(Room(s.size()), s.data(), s.size());
  }

  void Primitive(PrimitiveType type, const Value& v) {
    // The match is exact and nothing is converted: an Int32 value in an Int64 place throws.
    if (v.Is != Value::Kind::Primitive || v.Type != type) Mismatch(type);
    switch (type) {
      case PrimitiveType::Boolean: Byte(static_cast<uint8_t>(v.Bits != 0 ? 1 : 0)); return;
      case PrimitiveType::Byte:
      case PrimitiveType::SByte: Bytes(v.Bits, 1); return;
      case PrimitiveType::Int16:
      case PrimitiveType::UInt16: Bytes(v.Bits, 2); return;
      case PrimitiveType::Int32:
      case PrimitiveType::UInt32:
      case PrimitiveType::Single: Bytes(v.Bits, 4); return;
      case PrimitiveType::Int64:
      case PrimitiveType::UInt64:
      case PrimitiveType::Double:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime: Bytes(v.Bits, 8); return;
      case PrimitiveType::Char: Utf8(v.Bits); return;
      // Here `Node` is an index into the graph's decimal texts, not into its nodes.
      case PrimitiveType::Decimal:
        if (v.Node >= graph.Decimals.size()) throw std::invalid_argument("decimal value without text");
        String(graph.Decimals[v.Node]);
        return;
      case PrimitiveType::None: break;
    }
    throw std::invalid_argument("unknown primitive type");
  }
  // Takes one to four bytes depending on the code point; 0x20AC becomes E2 82 AC.
  void Utf8(uint64_t cp) {
    if (cp < 0x80) {
      Byte(static_cast<uint8_t>(cp));
    } else if (cp < 0x800) {
      Byte(static_cast<uint8_t>(0xC0 | (cp >> 6)));
      Byte(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      Byte(static_cast<uint8_t>(0xE0 | (cp >> 12)));
      Byte(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
      Byte(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x110000) {
      Byte(static_cast<uint8_t>(0xF0 | (cp >> 18)));
      Byte(static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
      Byte(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
      Byte(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
    } else {
      throw std::invalid_argument("char value beyond the Unicode range");
    }
  }

  // Id of the library record for `name`, writing the record the first time.
  int32_t Library(std::string_view name) {
    for (const WrittenLibrary& l : libraries) {
      if (l.Name == name) return l.Id;
    }
    // Writes a whole record at the current position, so call this only between records, never
    // halfway through one.
    int32_t id = ++next;
    libraries.push_back({name, id});
    Byte(RecordType::BinaryLibrary);
    Int32(id);
    String(name);
    return id;
  }
  // Lookup only, for use in the middle of a record, where writing a library record would break the
  // stream.
  int32_t LibraryIdOf(std::string_view name) {
    for (const WrittenLibrary& l : libraries) {
      if (l.Name == name) return l.Id;
    }
    throw std::invalid_argument("library not written");  // Library() always runs first
  }

  void TypeExtra(const TypeInfo& t) {
    switch (t.Binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: Byte(static_cast<uint8_t>(t.Primitive)); break;
      case BinaryType::SystemClass: String(t.ClassName); break;
      case BinaryType::Class:
        String(t.ClassName);
        Int32(LibraryIdOf(t.Library));
        break;
      default: break;
    }
  }

  // Expects the node to have its id already. A string arrives here only as the root, because
  // RecordValue writes other strings in place.
  void WriteTopLevel(uint32_t n) {
    const Node& node = graph.Nodes[n];
    switch (node.Is) {
      case Node::Kind::Class: WriteClass(n, ids[n], 0); break;
      case Node::Kind::Array: WriteArray(n); break;
      case Node::Kind::String:
        Byte(RecordType::BinaryObjectString);
        Int32(ids[n]);
        String(graph.Texts[node.Info]);
        break;
    }
  }

  // `id` is positive for a queued object and negative for one written in place; `depth` counts
  // only in-place nesting.
  void WriteClass(uint32_t n, int32_t id, int depth) {
    if (depth > MaxInPlaceDepth) throw std::invalid_argument("value-type objects nested too deep (a cycle?)");
    const Node& node = graph.Nodes[n];
    const ClassInfo& info = graph.Classes[node.Info];
    if (info.MemberNames.size() != info.MemberTypes.size() || info.MemberNames.size() != node.Count) {
      throw std::invalid_argument("class " + info.Name + ": member names, types and values differ in number");
    }
    int32_t metadata = metadataOfClass[node.Info];
    if (metadata == 0) {
      // Another index may hold an equal description that is already written; the match is cached
      // so the search runs once for this index.
      for (const WrittenClass& w : writtenClasses) {
        if (graph.Classes[w.Index] == info) {
          metadata = w.Id;
          metadataOfClass[node.Info] = metadata;
          break;
        }
      }
    }
    if (metadata != 0) {
      Byte(RecordType::ClassWithId);
      Int32(id);
      Int32(metadata);
    } else {
      // Libraries of the class and of its member types precede the first record of the class.
      if (!info.Library.empty()) Library(info.Library);
      for (const TypeInfo& t : info.MemberTypes) {
        if (t.Binary == BinaryType::Class) Library(t.Library);
      }
      // Noted before the members are written, so a nested value object of the same class refers
      // back to this record. The id may be negative if the first object was in place.
      metadataOfClass[node.Info] = id;
      writtenClasses.push_back({node.Info, id});
      Byte(info.Library.empty() ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
      Int32(id);
      String(info.Name);
      Int32(static_cast<int32_t>(info.MemberNames.size()));
      for (const std::string& name : info.MemberNames) String(name);
      // The type codes of all members come first and the extras after them, so the two loops
      // cannot be merged.
      for (const TypeInfo& t : info.MemberTypes) Byte(static_cast<uint8_t>(t.Binary));
      for (const TypeInfo& t : info.MemberTypes) TypeExtra(t);
      if (!info.Library.empty()) Int32(LibraryIdOf(info.Library));
    }
    const uint8_t* codes = memberCodes[node.Info].data();
    for (uint32_t i = 0; i < node.Count; ++i) {
      const Value& v = graph.Values[node.First + i];
      const uint8_t code = codes[i];
      if (code == RecordValueCode) {
        RecordValue(v, depth);
        continue;
      }
      const PrimitiveType want = info.MemberTypes[i].Primitive;
      // The fixed-size path below skips Primitive(), so the same check is made here.
      if (v.Is != Value::Kind::Primitive || v.Type != want) Mismatch(want);
      if (code == BooleanCode) {
        Bytes(v.Bits != 0 ? 1 : 0, 1);
      } else if (code == VariableCode) {
        Primitive(want, v);
      } else {
        // The code is itself the byte count.
        Bytes(v.Bits, code);
      }
    }
  }

  // A member or element that is written as a record of its own.
  void RecordValue(const Value& v, int depth) {
    switch (v.Is) {
      case Value::Kind::Null: Byte(RecordType::ObjectNull); return;
      case Value::Kind::Primitive:
        Byte(RecordType::MemberPrimitiveTyped);
        Byte(static_cast<uint8_t>(v.Type));
        Primitive(v.Type, v);
        return;
      case Value::Kind::Object: break;
    }
    if (v.Node >= graph.Nodes.size()) throw std::invalid_argument("reference to a node that does not exist");
    const Node& target = graph.Nodes[v.Node];
    // Only the first meeting writes the text; later ones find an id and fall through to a
    // reference.
    if (target.Is == Node::Kind::String && ids[v.Node] == 0) {
      ids[v.Node] = ++next;
      Byte(RecordType::BinaryObjectString);
      Int32(ids[v.Node]);
      String(graph.Texts[target.Info]);
      return;
    }
    // No entry is made in `ids`, so a value object reached twice is written twice. The root is
    // left out because it has its own record and id, and is referenced instead.
    if (target.Is == Node::Kind::Class && target.ValueType && v.Node != graph.Root) {
      WriteClass(v.Node, -(++next), depth + 1);
      return;
    }
    // The id is given now and the record follows later. If root 1 refers to A and B, they become 2
    // and 3, and a new object first met inside A becomes 4, written after B.
    if (ids[v.Node] == 0) {
      ids[v.Node] = ++next;
      queue.push_back(v.Node);
    }
    Byte(RecordType::MemberReference);
    Int32(ids[v.Node]);
  }

  void WriteArray(uint32_t n) {
    const Node& node = graph.Nodes[n];
    const TypeInfo& element = graph.ElementTypes[node.Info];
    const int32_t id = ids[n];
    const auto length = static_cast<int32_t>(node.Count);
    if (element.Binary == BinaryType::Primitive) {
      Byte(RecordType::ArraySinglePrimitive);
      Int32(id);
      Int32(length);
      Byte(static_cast<uint8_t>(element.Primitive));
      // Primitive elements follow each other bare, with no record around each one.
      for (uint32_t i = 0; i < node.Count; ++i) Primitive(element.Primitive, graph.Values[node.First + i]);
      return;
    }
    if (element.Binary == BinaryType::Object || element.Binary == BinaryType::String) {
      Byte(element.Binary == BinaryType::Object ? RecordType::ArraySingleObject : RecordType::ArraySingleString);
      Int32(id);
      Int32(length);
    } else {
      // Has to precede the array record's first byte, since TypeExtra only looks the library up.
      if (element.Binary == BinaryType::Class) Library(element.Library);
      Byte(RecordType::BinaryArray);
      Int32(id);
      Byte(static_cast<uint8_t>(BinaryArrayType::Single));
      Int32(1);
      Int32(length);
      Byte(static_cast<uint8_t>(element.Binary));
      TypeExtra(element);
    }
    // Length of the current run of nulls. The elements null, null, A, null give a null record for
    // two, then A, then a single null record.
    uint32_t nulls = 0;
    for (uint32_t i = 0; i < node.Count; ++i) {
      const Value& v = graph.Values[node.First + i];
      if (v.IsNull()) {
        ++nulls;
        continue;
      }
      FlushNulls(nulls);
      nulls = 0;
      RecordValue(v, 0);
    }
    // A run at the end of the array has no element after it to flush it.
    FlushNulls(nulls);
  }

  // Picks the shortest form: one byte for a single null, two bytes up to 255, five beyond. Zero
  // writes nothing, so callers need not test first.
  void FlushNulls(uint32_t count) {
    if (count == 0) return;
    if (count == 1) {
      Byte(RecordType::ObjectNull);
    } else if (count < 256) {
      Byte(RecordType::ObjectNullMultiple256);
      Byte(static_cast<uint8_t>(count));
    } else {
      Byte(RecordType::ObjectNullMultiple);
      Int32(static_cast<int32_t>(count));
    }
  }
};

}  // namespace

void Write(const Graph& graph, std::vector<uint8_t>& out) {
  Emitter emitter(graph, out);
  emitter.Run();
}

std::vector<uint8_t> Write(const Graph& graph) {
  std::vector<uint8_t> out;
  Write(graph, out);
  return out;
}

}  // namespace Engine::Nrbf
