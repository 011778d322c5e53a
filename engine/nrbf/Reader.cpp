/*
 * Turns a binary object stream into a Graph with one forward pass and a final resolving step. Run
 * checks the header and hands each top-level record to ReadObject, which reaches nested records
 * through ReadClassValues or ReadElements and then RecordItem. These share the read position and
 * the graph's growing tables, so they pass indices around rather than references. Object and
 * library ids may be used before they are defined; such uses are queued and filled in by Resolve
 * after the message end. Malformed input ends the read with a PlatformError.
 */
#include "engine/nrbf/Reader.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Error.h"
#include "engine/nrbf/Records.h"

namespace Engine::Nrbf {
namespace {

// Smallest number of bytes one value of a primitive type takes in the stream.
std::size_t MinPrimitiveSize(PrimitiveType t) {
  const std::size_t fixed = FixedPrimitiveSize(t);
  // One byte is a lower bound for Char and Decimal: a Decimal has at least its length byte. An
  // array length can thus be refused early without refusing a valid one.
  return fixed == 0 ? 1 : fixed;
}

// 4 is a gap in the numbering of PrimitiveType, so it is refused along with 0 and anything above
// 16.
bool IsValuePrimitive(uint8_t t) {
  return (t >= 1 && t <= 16 && t != 4);
}

// Serves a single read: Run moves the graph out at its end. It holds a view of the bytes, which
// must outlive it.
class Parser {
 public:
  Parser(std::span<const uint8_t> b, const ReadLimits& l) : bytes(b), limits(l) {}

  Graph Run() {
    if (bytes.empty()) Fail("the stream is empty");
    if (Byte() != static_cast<uint8_t>(RecordType::SerializationHeader)) {
      Fail("the stream does not start with a serialization header", 0);
    }
    // Only remembered here; the root's node is looked up once the whole stream has been read.
    const int32_t rootId = Int32();
    Int32();  // header id: -1 for plain streams; not needed
    const int32_t major = Int32();
    const int32_t minor = Int32();
    if (major != 1 || minor != 0) {
      Fail("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor), 1);
    }
    // The message end is the only way out besides a failure: a stream that stops without one fails
    // in Byte. Whatever follows the message end stays unread.
    for (;;) {
      const std::size_t at = pos;
      const uint8_t type = Byte();
      if (type == static_cast<uint8_t>(RecordType::MessageEnd)) break;
      if (type == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
        ReadLibrary();
        continue;
      }
      // Nulls, references and bare primitives are refused here, since they only make sense as the
      // value of a member or an element.
      if (!IsObjectRecord(type)) Fail("unexpected record type " + std::to_string(type) + " at top level", at);
      ReadObject(type, at, 0);
    }
    Resolve();
    auto root = nodeOfId.find(rootId);
    if (root == nodeOfId.end()) Fail("the root object id " + std::to_string(rootId) + " is not in the stream");
    graph.Root = root->second;
    return std::move(graph);
  }
  /// Offset just past the message end, once Run has returned.
  std::size_t End() const { return pos; }

 private:
  std::span<const uint8_t> bytes;
  ReadLimits limits;
  std::size_t pos = 0;
  Graph graph;
  // Sum of the array lengths declared so far, over the whole stream, so that many arrays cannot
  // each stay just under the limit. 64 bits keep the sum from wrapping.
  uint64_t elements = 0;
  std::unordered_map<int32_t, uint32_t> nodeOfId;
  // Maps the id of the object whose record described a class to that class's index, for later
  // ClassWithId records that give only this id.
  std::unordered_map<int32_t, uint32_t> classOfMetadata;
  std::unordered_map<int32_t, std::string> libraries;
  enum class LibraryUse : uint8_t { Class, Member, Element };
  // A library id whose name is still to be filled in. Index is a class index for Class and Member
  // but a node index for Element; Member counts only for the use of that name.
  struct PendingLibrary {
    LibraryUse Use;
    uint32_t Index;
    uint32_t Member;
    int32_t Id;
    std::size_t At;
  };
  std::vector<PendingLibrary> pendingLibraries;
  // A reference still to be resolved: Slot counts from the node's First, not from the start of
  // Values.
  struct PendingRef {
    uint32_t Node;
    uint32_t Slot;
    int32_t Id;
    std::size_t At;
  };
  std::vector<PendingRef> pendingRefs;

  // A member or element value as read; a reference may name an object that comes later.
  struct Item {
    Value V;
    bool Ref = false;
    int32_t Id = 0;
    std::size_t At = 0;
    uint32_t Nulls = 0;  // a run of this many nulls (arrays only)
  };

  [[noreturn]] void Fail(const std::string& what, std::size_t at) const {
    throw Engine::PlatformError("binary object stream: " + what + " (offset " + std::to_string(at) + ")");
  }
  [[noreturn]] void Fail(const std::string& what) const { throw Engine::PlatformError("binary object stream: " + what); }

  // Cannot wrap below zero, because pos is only advanced after Need has accepted the step.
  std::size_t Remaining() const { return bytes.size() - pos; }
  void Need(std::size_t n) const {
    if (n > Remaining()) {
      Fail("truncated: needs " + std::to_string(n) + " more bytes, " + std::to_string(Remaining()) + " left", pos);
    }
  }
  uint8_t Byte() {
    Need(1);
    return bytes[pos++];
  }
  // Reads n bytes, at most 8, lowest byte first: 2A 01 gives 0x2A + 0x01 * 256 = 298.
  uint64_t Bytes(int n) {
    Need(static_cast<std::size_t>(n));
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(bytes[pos + static_cast<std::size_t>(i)]) << (8 * i);
    pos += static_cast<std::size_t>(n);
    return v;
  }
  int32_t Int32() { return static_cast<int32_t>(static_cast<uint32_t>(Bytes(4))); }
  // A count that must be at least 0 and, at `minBytes` each, fit in what remains.
  uint32_t Count(const char* what, std::size_t minBytes) {
    const std::size_t at = pos;
    const int32_t n = Int32();
    if (n < 0) Fail(std::string("negative ") + what + " " + std::to_string(n), at);
    // Multiplied in 64 bits, so a large count cannot wrap round and pass. Checking before anything
    // is reserved keeps a false count from causing a huge allocation.
    if (static_cast<uint64_t>(n) * minBytes > Remaining()) {
      Fail(std::string(what) + " " + std::to_string(n) + " exceeds the " + std::to_string(Remaining()) +
               " bytes left",
           at);
    }
    return static_cast<uint32_t>(n);
  }
  // The length comes first, seven bits a byte with the lowest group first, and a set top bit means
  // another byte follows. AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
  std::string String() {
    const std::size_t at = pos;
    uint32_t length = 0;
    for (int i = 0;; ++i) {  // at most five bytes: the fifth may carry only three bits
      const uint8_t b = Byte();
      // The fifth byte is shifted by 28, so three bits fill up to bit 30. The test also refuses a
      // set top bit, which ends the loop here at the latest.
      if (i == 4 && b > 0x07) Fail("string length beyond 2^31-1", at);
      length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    // Checked before the string is built, so a false length allocates nothing.
    Need(length);
    std::string s(reinterpret_cast<const char*>(bytes.data() + pos), length);
    pos += length;
    return s;
  }

  PrimitiveType PrimitiveTypeByte() {
    const std::size_t at = pos;
    const uint8_t t = Byte();
    // Primitive relies on this check: its default case takes any type it does not list for an
    // eight-byte one.
    if (!IsValuePrimitive(t)) Fail("invalid primitive type " + std::to_string(t), at);
    return static_cast<PrimitiveType>(t);
  }

  Value Primitive(PrimitiveType t) {
    switch (t) {
      case PrimitiveType::Boolean:
      case PrimitiveType::Byte:
      case PrimitiveType::SByte: return Value::Raw(t, Bytes(1));
      case PrimitiveType::Int16:
      case PrimitiveType::UInt16: return Value::Raw(t, Bytes(2));
      case PrimitiveType::Int32:
      case PrimitiveType::UInt32:
      case PrimitiveType::Single: return Value::Raw(t, Bytes(4));
      case PrimitiveType::Char: return Value::Raw(t, Utf8Char());
      case PrimitiveType::Decimal: {
        graph.Decimals.push_back(String());
        // The text goes to Decimals and the value keeps its index in Node; Bits stays 0.
        Value v = Value::Raw(t, 0);
        v.Node = static_cast<uint32_t>(graph.Decimals.size() - 1);
        return v;
      }
      default: return Value::Raw(t, Bytes(8));
    }
  }
  // Decodes one UTF-8 sequence to its code point. The lead byte gives the number of bytes to
  // follow, each adding six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
  uint64_t Utf8Char() {
    const std::size_t at = pos;
    const uint8_t lead = Byte();
    int more = 0;
    uint64_t cp = 0;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) {
      more = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      more = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      more = 3;
      cp = lead & 0x07;
    } else {
      Fail("invalid UTF-8 char", at);
    }
    for (int i = 0; i < more; ++i) {
      const uint8_t b = Byte();
      if ((b & 0xC0) != 0x80) Fail("invalid UTF-8 char", at);
      cp = (cp << 6) | (b & 0x3F);
    }
    return cp;
  }

  void ReadLibrary() {
    // The type byte has been consumed already, so the record starts one byte back.
    const std::size_t at = pos - 1;
    const int32_t id = Int32();
    std::string name = String();
    if (!libraries.emplace(id, std::move(name)).second) Fail("library id " + std::to_string(id) + " defined twice", at);
  }

  // True for the records that define an object with an id of its own, which are exactly those
  // ReadObject handles.
  static bool IsObjectRecord(uint8_t t) {
    switch (static_cast<RecordType>(t)) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: return true;
      default: return false;
    }
  }

  // Adds an empty node and registers its id; the caller fills in the rest. An index is returned
  // because nested records grow Nodes and may move it.
  uint32_t NewNode(Node::Kind kind, int32_t id, std::size_t at) {
    Node node;
    node.Is = kind;
    node.StreamId = id;
    graph.Nodes.push_back(node);
    const auto index = static_cast<uint32_t>(graph.Nodes.size() - 1);
    if (!nodeOfId.emplace(id, index).second) Fail("object id " + std::to_string(id) + " defined twice", at);
    return index;
  }

  // Stores the values of node `n`; references are resolved when the whole stream is read.
  void Attach(uint32_t n, const std::vector<Item>& items) {
    // Called once all items are read. Nested objects have stored their values by then, so this
    // node's values land in one contiguous run. Nodes does not grow in here, so the reference
    // holds.
    Node& node = graph.Nodes[n];
    node.First = static_cast<uint32_t>(graph.Values.size());
    node.Count = static_cast<uint32_t>(items.size());
    for (uint32_t i = 0; i < items.size(); ++i) {
      graph.Values.push_back(items[i].V);
      if (items[i].Ref) pendingRefs.push_back({n, i, items[i].Id, items[i].At});
    }
  }

  // Reads what follows a type's kind byte, which depends on the kind. For an array's element type,
  // `member` is UINT32_MAX and `classIndex` carries the array's node index instead.
  TypeInfo TypeExtra(BinaryType binary, uint32_t classIndex, uint32_t member) {
    TypeInfo t;
    t.Binary = binary;
    switch (binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: t.Primitive = PrimitiveTypeByte(); break;
      case BinaryType::SystemClass: t.ClassName = String(); break;
      case BinaryType::Class: {
        t.ClassName = String();
        const std::size_t at = pos;
        const int32_t lib = Int32();
        pendingLibraries.push_back({member == UINT32_MAX ? LibraryUse::Element : LibraryUse::Member, classIndex,
                                    member, lib, at});
        break;
      }
      default: break;
    }
    return t;
  }

  BinaryType BinaryTypeByte() {
    const std::size_t at = pos;
    const uint8_t b = Byte();
    if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) Fail("invalid member type " + std::to_string(b), at);
    return static_cast<BinaryType>(b);
  }

  uint32_t ReadObject(uint8_t type, std::size_t at, int depth) {
    // Nested records recurse on the call stack, so the limit keeps a deeply nested stream from
    // exhausting it.
    if (depth > limits.MaxDepth) Fail("records nested deeper than " + std::to_string(limits.MaxDepth), at);
    switch (static_cast<RecordType>(type)) {
      case RecordType::BinaryObjectString: {
        const int32_t id = Int32();
        const uint32_t n = NewNode(Node::Kind::String, id, at);
        graph.Texts.push_back(String());
        graph.Nodes[n].Info = static_cast<uint32_t>(graph.Texts.size() - 1);
        graph.Nodes[n].First = static_cast<uint32_t>(graph.Values.size());
        return n;
      }
      case RecordType::ClassWithId: {
        const int32_t id = Int32();
        const std::size_t metaAt = pos;
        const int32_t metadata = Int32();
        auto found = classOfMetadata.find(metadata);
        // Unlike a reference to an object, a class must already be described: without its member
        // types the values that follow cannot be read.
        if (found == classOfMetadata.end()) {
          Fail("class record refers to metadata id " + std::to_string(metadata) + " not defined before it", metaAt);
        }
        return ReadClassValues(found->second, NewNode(Node::Kind::Class, id, at), depth);
      }
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes: {
        const auto rt = static_cast<RecordType>(type);
        const bool typed = rt == RecordType::SystemClassWithMembersAndTypes || rt == RecordType::ClassWithMembersAndTypes;
        const bool library = rt == RecordType::ClassWithMembers || rt == RecordType::ClassWithMembersAndTypes;
        const int32_t id = Int32();
        ClassInfo info;
        info.Name = String();
        // Each name takes at least its length byte, hence a minimum of 1.
        const uint32_t count = Count("member count", 1);
        info.MemberNames.reserve(count);
        for (uint32_t i = 0; i < count; ++i) info.MemberNames.push_back(String());
        // The index the class will get when it is pushed below; nothing in between adds a class.
        const auto classIndex = static_cast<uint32_t>(graph.Classes.size());
        if (typed) {
          Need(count);
          std::vector<BinaryType> kinds(count);
          for (uint32_t i = 0; i < count; ++i) kinds[i] = BinaryTypeByte();
          info.MemberTypes.reserve(count);
          // The kind bytes of all members come first, then their extras, hence two loops. An Int32
          // member followed by a String member is written 0, 1, 8.
          for (uint32_t i = 0; i < count; ++i) info.MemberTypes.push_back(TypeExtra(kinds[i], classIndex, i));
        } else {
          // Without declared types each member defaults to Object, so its value is read as a
          // record that tells its own type.
          info.MemberTypes.assign(count, TypeInfo{});
        }
        if (library) {
          const std::size_t libAt = pos;
          pendingLibraries.push_back({LibraryUse::Class, classIndex, 0, Int32(), libAt});
        }
        // Has to come before the values are read: a nested object may be of this same class, and
        // nested classes take the indices after it.
        graph.Classes.push_back(std::move(info));
        if (!classOfMetadata.emplace(id, classIndex).second) Fail("object id " + std::to_string(id) + " defined twice", at);
        return ReadClassValues(classIndex, NewNode(Node::Kind::Class, id, at), depth);
      }
      case RecordType::BinaryArray: {
        const int32_t id = Int32();
        const std::size_t shapeAt = pos;
        const uint8_t shape = Byte();
        if (shape > static_cast<uint8_t>(BinaryArrayType::RectangularOffset)) {
          Fail("invalid binary array type " + std::to_string(shape), shapeAt);
        }
        const std::size_t rankAt = pos;
        const int32_t rank = Int32();
        // With rank 1 there is exactly one length, and at most one lower bound, to read.
        if (rank != 1) Fail("arrays of rank " + std::to_string(rank) + " are not supported", rankAt);
        const std::size_t lengthAt = pos;
        const int32_t length = Int32();
        if (length < 0) Fail("negative array length " + std::to_string(length), lengthAt);
        // The four bytes must be consumed even so, or the element type would be read from the
        // wrong place. The comparison counts on the shapes with an offset being numbered last.
        if (shape >= static_cast<uint8_t>(BinaryArrayType::SingleOffset)) Int32();  // lower bound, not kept
        const uint32_t n = NewNode(Node::Kind::Array, id, at);
        const auto typeIndex = static_cast<uint32_t>(graph.ElementTypes.size());
        // The node has to exist already, since a Class element type queues its library under the
        // node's index.
        graph.ElementTypes.push_back(TypeExtra(BinaryTypeByte(), n, UINT32_MAX));
        graph.Nodes[n].Info = typeIndex;
        return ReadElements(n, static_cast<uint32_t>(length), lengthAt, depth);
      }
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: {
        const int32_t id = Int32();
        const std::size_t lengthAt = pos;
        const int32_t length = Int32();
        // Not compared with the bytes left: a run of nulls can stand for many elements in a few
        // bytes. ReadElements makes the checks that fit the element type.
        if (length < 0) Fail("negative array length " + std::to_string(length), lengthAt);
        const uint32_t n = NewNode(Node::Kind::Array, id, at);
        TypeInfo element;
        if (static_cast<RecordType>(type) == RecordType::ArraySinglePrimitive) {
          element = TypeInfo::Of(PrimitiveTypeByte());
        } else {
          element.Binary = static_cast<RecordType>(type) == RecordType::ArraySingleObject ? BinaryType::Object
                                                                                           : BinaryType::String;
        }
        graph.ElementTypes.push_back(std::move(element));
        graph.Nodes[n].Info = static_cast<uint32_t>(graph.ElementTypes.size() - 1);
        return ReadElements(n, static_cast<uint32_t>(length), lengthAt, depth);
      }
      default: Fail("unexpected record type " + std::to_string(type), at);
    }
  }

  uint32_t ReadClassValues(uint32_t classIndex, uint32_t n, int depth) {
    graph.Nodes[n].Info = classIndex;
    // Member types are copied: reading nested records may add classes and move the table.
    const std::vector<TypeInfo> types = graph.Classes[classIndex].MemberTypes;
    std::vector<Item> items;
    // Capped by the bytes left, as each member takes at least one.
    items.reserve(std::min<std::size_t>(types.size(), Remaining()));
    for (const TypeInfo& t : types) {
      if (t.Binary == BinaryType::Primitive) {
        items.push_back({Primitive(t.Primitive)});
      } else {
        // Every kind but Primitive is written as a record of its own, strings and nulls included.
        items.push_back(RecordItem(depth, false));
      }
    }
    Attach(n, items);
    return n;
  }

  uint32_t ReadElements(uint32_t n, uint32_t length, std::size_t lengthAt, int depth) {
    const TypeInfo element = graph.ElementTypes[graph.Nodes[n].Info];
    elements += length;
    // Needed besides the byte checks: an ObjectNullMultiple record takes five bytes but can claim
    // up to 2^31-1 elements.
    if (elements > limits.MaxElements) {
      Fail("array of " + std::to_string(length) + " elements exceeds the reader's limit of " +
               std::to_string(limits.MaxElements) + " elements",
           lengthAt);
    }
    std::vector<Item> items;
    if (element.Binary == BinaryType::Primitive) {
      if (static_cast<uint64_t>(length) * MinPrimitiveSize(element.Primitive) > Remaining()) {
        Fail("array of " + std::to_string(length) + " values exceeds the " + std::to_string(Remaining()) +
                 " bytes left",
             lengthAt);
      }
      items.reserve(length);
      for (uint32_t i = 0; i < length; ++i) items.push_back({Primitive(element.Primitive)});
    } else {
      // Only a first guess: runs of nulls may fill more elements than there are bytes left, and
      // the vector then grows.
      items.reserve(std::min<std::size_t>(length, Remaining()));
      // Counts elements, not records: an array of 5 can be one object, a run of 3 nulls and
      // another object.
      while (items.size() < length) {
        Item item = RecordItem(depth, true);
        if (item.Nulls == 0) {
          items.push_back(item);
          continue;
        }
        // The loop condition keeps length above items.size(), so the subtraction cannot wrap.
        if (item.Nulls > length - items.size()) {
          Fail("run of " + std::to_string(item.Nulls) + " nulls overruns the array", item.At);
        }
        // A default Item holds a null value, so resizing writes out the whole run.
        items.resize(items.size() + item.Nulls, Item{});
      }
    }
    Attach(n, items);
    return n;
  }

  // One member or element written as a record of its own (library records before it skipped).
  Item RecordItem(int depth, bool inArray) {
    for (;;) {
      const std::size_t at = pos;
      const uint8_t type = Byte();
      switch (static_cast<RecordType>(type)) {
        // The continue goes on with the surrounding loop, so the next record is read as the value.
        case RecordType::BinaryLibrary: ReadLibrary(); continue;
        case RecordType::MemberReference: {
          Item item;
          item.Ref = true;
          item.Id = Int32();
          item.At = at;
          // Node 0 is a placeholder until Resolve puts in the real index, even if the object has
          // been read already.
          item.V = Value::Ref(0);
          return item;
        }
        // Nulls stays 0 here, so ReadElements appends this as one ordinary value that is null.
        case RecordType::ObjectNull: return {};
        case RecordType::MemberPrimitiveTyped: {
          const PrimitiveType t = PrimitiveTypeByte();
          return {Primitive(t)};
        }
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          if (!inArray) Fail("a run of nulls outside an array", at);
          Item item;
          item.At = at;
          if (static_cast<RecordType>(type) == RecordType::ObjectNullMultiple256) {
            item.Nulls = Byte();
          } else {
            const int32_t count = Int32();
            if (count < 0) Fail("negative null count", at);
            item.Nulls = static_cast<uint32_t>(count);
          }
          // ReadElements takes a count of 0 to mean a single value, so an empty run would
          // otherwise add a null.
          if (item.Nulls == 0) Fail("a run of zero nulls", at);
          return item;
        }
        default: {
          if (!IsObjectRecord(type)) Fail("unexpected record type " + std::to_string(type), at);
          // The one place where depth grows: each record inside another counts one level.
          const uint32_t n = ReadObject(type, at, depth + 1);
          // A class object written in place is a value type: writing the graph again keeps it in place.
          if (graph.Nodes[n].Is == Node::Kind::Class) graph.Nodes[n].ValueType = true;
          // The node index is known at once, so nothing is queued for Resolve.
          return {Value::Ref(n)};
        }
      }
    }
  }

  // Runs after the message end, when every id the stream defines is known. An id still missing
  // fails with the offset where it was used.
  void Resolve() {
    for (const PendingLibrary& p : pendingLibraries) {
      auto lib = libraries.find(p.Id);
      if (lib == libraries.end()) Fail("library id " + std::to_string(p.Id) + " is never defined", p.At);
      switch (p.Use) {
        case LibraryUse::Class: graph.Classes[p.Index].Library = lib->second; break;
        case LibraryUse::Member: graph.Classes[p.Index].MemberTypes[p.Member].Library = lib->second; break;
        case LibraryUse::Element: graph.ElementTypes[graph.Nodes[p.Index].Info].Library = lib->second; break;
      }
    }
    for (const PendingRef& r : pendingRefs) {
      auto target = nodeOfId.find(r.Id);
      if (target == nodeOfId.end()) Fail("reference to object id " + std::to_string(r.Id) + ", which is not in the stream", r.At);
      // References to the same id get the same node index, so shared objects and cycles keep their
      // shape.
      graph.Values[graph.Nodes[r.Node].First + r.Slot] = Value::Ref(target->second);
    }
  }
};

}  // namespace

// `end` is written only on success: a failed read throws out of Run first.
Graph Read(std::span<const uint8_t> bytes, const ReadLimits& limits, std::size_t* end) {
  Parser parser(bytes, limits);
  Graph graph = parser.Run();
  if (end != nullptr) *end = parser.End();
  return graph;
}

}  // namespace Engine::Nrbf
