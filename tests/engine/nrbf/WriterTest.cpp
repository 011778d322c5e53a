/*
 * Checks the bytes that Write produces for graphs built by hand. Each graph is filled from the
 * leaves up, since a Value::Ref needs the index an earlier Add call returned, and Root is set
 * last. The expected stream is spelled out with StreamBytes; its ids differ from graph indices,
 * because they follow the order in which the writer meets things from the root.
 */
#include "engine/nrbf/Writer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/engine/nrbf/StreamBytes.h"

namespace Engine::Nrbf {
namespace {

using Testing::StreamBytes;

constexpr const char* Shop = "Shop, Version=2.0.0.0";

// Two objects of one class, a repeated string, value-type objects in place, a primitive
// array and an object array with every kind of null run.
struct BoxGraph {
  Graph g;
  uint32_t box = 0, point = 0;

  BoxGraph() {
    box = g.AddClass({"Box", Shop,
                      {"Count", "Label", "Again", "Spot", "Next", "Ratios", "Slots"},
                      {TypeInfo::Of(PrimitiveType::Int32), {BinaryType::String, {}, {}, {}}, {BinaryType::String, {}, {}, {}},
                       TypeInfo::OfClass("Box+Point", Shop), TypeInfo::OfClass("Box", Shop),
                       {BinaryType::PrimitiveArray, PrimitiveType::Double, {}, {}}, {BinaryType::ObjectArray, {}, {}, {}}}});
    point = g.AddClass({"Box+Point", Shop, {"X", "Y"}, {TypeInfo::Of(PrimitiveType::Single), TypeInfo::Of(PrimitiveType::Single)}});
    const uint32_t hi = g.AddString("hi");
    const Value p1[] = {Value::Single(1.5f), Value::Single(-2.0f)};
    const Value p2[] = {Value::Single(0.0f), Value::Single(0.0f)};
    const uint32_t spot1 = g.AddObject(point, p1, true);
    const uint32_t spot2 = g.AddObject(point, p2, true);
    const Value second[] = {Value::Int32(8), Value::Null(), Value::Ref(hi), Value::Ref(spot2), Value::Null(), Value::Null(), Value::Null()};
    const uint32_t box2 = g.AddObject(box, second);
    const Value ratios[] = {Value::Double(0.5), Value::Double(-0.0)};
    const uint32_t ratioArray = g.AddArray({BinaryType::Primitive, PrimitiveType::Double, {}, {}}, ratios);
    std::vector<Value> slots{Value::Null(), Value::Ref(box2), Value::Null(), Value::Null(), Value::Null(), Value::Int32(42)};
    // Leaves 300 nulls after the 42, too long a run for a one-byte count, and makes the array 306
    // long.
    slots.resize(slots.size() + 300, Value::Null());
    const uint32_t slotArray = g.AddArray({BinaryType::Object, {}, {}, {}}, slots);
    // The values follow the order of the class's field names. The same string sits in two fields,
    // so it must be written once and then referenced.
    const Value first[] = {Value::Int32(7), Value::Ref(hi), Value::Ref(hi), Value::Ref(spot1), Value::Ref(box2), Value::Ref(ratioArray), Value::Ref(slotArray)};
    g.Root = g.AddObject(box, first);
  }
};

StreamBytes PointClass(int32_t id) {
  StreamBytes s;
  s.U8(5).I32(id).Str("Box+Point").I32(2).Str("X").Str("Y").U8(0).U8(0).U8(11).U8(11).I32(2);
  return s;
}

TEST(NrbfWriter, WritesRecordsAsThePlatformWriterDoes) {
  BoxGraph box;
  StreamBytes s;
  s.Header(1).Library(2, Shop);
  s.U8(5).I32(1).Str("Box").I32(7);
  for (const char* name : {"Count", "Label", "Again", "Spot", "Next", "Ratios", "Slots"}) s.Str(name);
  // One kind byte per member, in field order. Only the kinds that need more detail add it next, so
  // String and ObjectArray contribute nothing there.
  s.U8(0).U8(1).U8(1).U8(4).U8(4).U8(7).U8(5);
  s.U8(8).Str("Box+Point").I32(2).Str("Box").I32(2).U8(6);
  s.I32(2);                                  // library of Box
  s.I32(7);                                  // Count
  s.U8(6).I32(3).Str("hi");                  // string in place the first time
  s.Ref(3);                                  // then referenced
  // Libraries, strings and objects draw on one counter: 1 is the root, 2 the library, 3 the
  // string, 4 this point. Value types take the number negated.
  s.Append(PointClass(-4));                  // value type in place, negative id
  s.F32(1.5f).F32(-2.0f);
  s.Ref(5).Ref(6).Ref(7);                    // objects met later are referenced, written after
  s.U8(1).I32(5).I32(1);                     // second Box reuses the first's members
  s.I32(8).U8(10).Ref(3);
  s.U8(1).I32(-8).I32(-4).F32(0).F32(0);     // second Point: its id is negative too
  // Nulls in class members are written one by one; only array elements are joined into runs, as
  // below.
  s.U8(10).U8(10).U8(10);
  s.U8(15).I32(6).I32(2).U8(6).F64(0.5).F64(-0.0);
  s.U8(16).I32(7).I32(306);
  // One null is a bare 10, three take 13 with a byte count, and 300 take 14 with a four-byte
  // count. The 42 carries its type, since an object array does not state one.
  s.U8(10).Ref(5).U8(13).U8(3).U8(8).U8(8).I32(42).U8(14).I32(300);
  s.End();
  EXPECT_EQ(Write(box.g), s.bytes);
}

// The holder has an empty library name and so uses record 4, without a library id. Its field type
// still names Lib, so that library must come before it.
TEST(NrbfWriter, SystemClassAndTypedArrayBringTheirLibraryFirst) {
  Graph g;
  const uint32_t holder = g.AddClass({"System.Holder", "", {"Items"}, {TypeInfo::OfClass("Thing[]", "Lib")}});
  const uint32_t thing = g.AddClass({"Thing", "Lib", {"On"}, {TypeInfo::Of(PrimitiveType::Boolean)}});
  const Value on[] = {Value::Boolean(true)};
  const Value elements[] = {Value::Ref(g.AddObject(thing, on)), Value::Null()};
  const Value items[] = {Value::Ref(g.AddArray(TypeInfo::OfClass("Thing", "Lib"), elements))};
  g.Root = g.AddObject(holder, items);

  StreamBytes s;
  s.Header(1).Library(2, "Lib");
  s.U8(4).I32(1).Str("System.Holder").I32(1).Str("Items").U8(4).Str("Thing[]").I32(2);
  s.Ref(3);
  s.U8(7).I32(3).U8(0).I32(1).I32(2).U8(4).Str("Thing").I32(2);
  s.Ref(4).U8(10);
  s.U8(5).I32(4).Str("Thing").I32(1).Str("On").U8(0).U8(1).I32(2).U8(1);
  s.End();
  EXPECT_EQ(Write(g), s.bytes);
}

// Both graphs are accepted while being built; the wrong type and the missing second value are
// refused only by Write.
TEST(NrbfWriter, RefusesValuesThatDoNotFitTheirTypes) {
  Graph g;
  const uint32_t c = g.AddClass({"C", "L", {"A"}, {TypeInfo::Of(PrimitiveType::Int32)}});
  const Value wrong[] = {Value::Double(1)};
  g.Root = g.AddObject(c, wrong);
  EXPECT_THROW(Write(g), std::invalid_argument);

  Graph missing;
  const uint32_t m = missing.AddClass({"C", "L", {"A", "B"}, {TypeInfo::Of(PrimitiveType::Int32), TypeInfo::Of(PrimitiveType::Int32)}});
  const Value one[] = {Value::Int32(1)};
  missing.Root = missing.AddObject(m, one);
  EXPECT_THROW(Write(missing), std::invalid_argument);
}

TEST(NrbfWriter, ReusesTheCallersBuffer) {
  BoxGraph box;
  // Starts longer than the stream and full of another byte, so appending or leaving an old tail
  // would fail the comparison.
  std::vector<uint8_t> out(5000, 0xEE);
  Write(box.g, out);
  EXPECT_EQ(out, Write(box.g));
}

}  // namespace
}  // namespace Engine::Nrbf
