#pragma once
#include <cstddef>
#include "engine/NumberChars.h"
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Object graphs in the binary record stream of the platform's object serialiser:
/// class objects, single-dimension arrays, strings, nulls and primitive values.
/// Knows nothing of what the objects mean.
namespace Engine::Nrbf {

/// Primitive value types, numbered as in the stream.
enum class PrimitiveType : uint8_t {
  None = 0,
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

/// Bytes one value of a primitive type takes in the stream; 0 for the types whose length
/// varies (Char, Decimal) or that carry no value.
constexpr std::size_t FixedPrimitiveSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 0;
  }
}

/// Kinds of member or element type, numbered as in the stream.
enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

/// Declared type of a member or of the elements of an array.
struct TypeInfo {
  BinaryType Binary = BinaryType::Object;
  PrimitiveType Primitive = PrimitiveType::None;  ///< for Primitive and PrimitiveArray
  std::string ClassName;                          ///< for SystemClass and Class
  std::string Library;                            ///< for Class: full name of its code library

  static TypeInfo Of(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
  static TypeInfo OfClass(std::string name, std::string library) {
    return {BinaryType::Class, PrimitiveType::None, std::move(name), std::move(library)};
  }
  static TypeInfo OfSystemClass(std::string name) {
    return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), {}};
  }
  bool operator==(const TypeInfo&) const = default;
};

/// Name, library and members of a class; shared by every object of the class.
struct ClassInfo {
  std::string Name;                      ///< full class name, e.g. "Outer+Inner"
  std::string Library;                   ///< empty for a system class
  std::vector<std::string> MemberNames;  ///< in stream order
  std::vector<TypeInfo> MemberTypes;     ///< one per member
  bool operator==(const ClassInfo&) const = default;
};

/// One member or array element: null, a primitive, or a reference to a node of the graph.
struct Value {
  enum class Kind : uint8_t { Null, Primitive, Object };
  Kind Is = Kind::Null;
  PrimitiveType Type = PrimitiveType::None;
  uint32_t Node = 0;  ///< Object: node index; Decimal: index into Graph::Decimals
  uint64_t Bits = 0;  ///< Primitive: the value's bits, zero-extended (Char: code point)

  static Value Null() { return {}; }
  static Value Ref(uint32_t node) { return {Kind::Object, PrimitiveType::None, node, 0}; }
  static Value Raw(PrimitiveType type, uint64_t bits) { return {Kind::Primitive, type, 0, bits}; }
  static Value Boolean(bool v) { return Raw(PrimitiveType::Boolean, v ? 1 : 0); }
  static Value Int32(int32_t v) { return Raw(PrimitiveType::Int32, static_cast<uint32_t>(v)); }
  static Value Single(float v) { return Raw(PrimitiveType::Single, BitCast<uint32_t>(v)); }
  static Value Double(double v) { return Raw(PrimitiveType::Double, BitCast<uint64_t>(v)); }

  bool IsNull() const { return Is == Kind::Null; }
  bool IsPrimitive(PrimitiveType type) const { return Is == Kind::Primitive && Type == type; }
  bool AsBoolean() const { return Bits != 0; }
  int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(Bits)); }
  float AsSingle() const { return BitCast<float>(static_cast<uint32_t>(Bits)); }
  double AsDouble() const { return BitCast<double>(Bits); }
};

/// A class object, an array or a string.
struct Node {
  enum class Kind : uint8_t { Class, Array, String };
  Kind Is = Kind::Class;
  bool ValueType = false;  ///< Class: written in place where it is used (the platform's value types)
  uint32_t Info = 0;       ///< Class: index into Classes; Array: into ElementTypes; String: into Texts
  uint32_t First = 0;      ///< first of its values (members or elements) in Graph::Values
  uint32_t Count = 0;      ///< number of values
  int32_t StreamId = 0;    ///< object id it had in the stream it was read from (0 when built)
};

/// A whole object graph; nodes refer to each other by index.
class Graph {
 public:
  std::vector<ClassInfo> Classes;
  std::vector<TypeInfo> ElementTypes;
  std::vector<std::string> Texts;
  std::vector<std::string> Decimals;  ///< text of Decimal primitives
  std::vector<Node> Nodes;
  std::vector<Value> Values;  ///< every node's values, each node's contiguous
  uint32_t Root = 0;          ///< node index of the root object

  /// Adds a class description; returns its index.
  uint32_t AddClass(ClassInfo info);
  /// Adds a class object of class `classIndex` with one value per member; returns the node index.
  uint32_t AddObject(uint32_t classIndex, std::span<const Value> members, bool valueType = false);
  /// Adds a single-dimension array whose length is the number of elements; returns the node index.
  uint32_t AddArray(TypeInfo elementType, std::span<const Value> elements);
  /// Adds a string object; returns the node index.
  uint32_t AddString(std::string text);

  const ClassInfo& ClassOf(const Node& node) const { return Classes[node.Info]; }
  std::span<const Value> ValuesOf(const Node& node) const { return {Values.data() + node.First, node.Count}; }
  std::span<Value> ValuesOf(const Node& node) { return {Values.data() + node.First, node.Count}; }
  /// The member named `name` of class object `node`, or nullptr.
  const Value* Member(const Node& node, std::string_view name) const;
};

}  // namespace Engine::Nrbf
