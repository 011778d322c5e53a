/*
 * Checks reading of binary object streams from both sides: what must be accepted and what must be
 * refused. Accepted graphs come either from the writer, where writing the result again must give
 * identical bytes, or from streams spelled out byte by byte for forms the writer does not produce.
 * Malformed streams go through one table that pairs bytes with a fragment of the expected message.
 * The last tests cover caller-set limits, then cut and randomly altered copies of the sample
 * graph, where PlatformError is the one failure allowed.
 */
#include "engine/nrbf/Reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/Error.h"
#include "engine/nrbf/Writer.h"
#include "tests/engine/nrbf/StreamBytes.h"

namespace Engine::Nrbf {
namespace {

using Testing::StreamBytes;

// Turns a refusal into text that can be searched. Exceptions other than PlatformError pass through
// and fail the calling test.
std::string ReadError(const std::vector<uint8_t>& bytes, const ReadLimits& limits = {}) {
  try {
    Read(bytes, limits);
  } catch (const Engine::PlatformError& e) {
    return e.what();
  }
  // Matches none of the fragments the tests look for, so a stream that reads without complaint
  // fails its check.
  return "(no error)";
}

// Follows a reference value to its node. The result points into g.Nodes, so g must outlive it.
const Node& Target(const Graph& g, const Value* v) {
  EXPECT_NE(v, nullptr);
  EXPECT_EQ(v->Is, Value::Kind::Object);
  return g.Nodes.at(v->Node);
}

// A small graph of every record kind the writer uses, for round trips and truncation.
Graph SampleGraph() {
  Graph g;
  // Member types name their classes as text, so Box can mention itself and Box+Point before the
  // latter is added.
  const uint32_t box = g.AddClass({"Box", "Shop", {"Count", "Spot", "Next", "Ratios", "Slots"},
                                   {TypeInfo::Of(PrimitiveType::Int32), TypeInfo::OfClass("Box+Point", "Shop"),
                                    TypeInfo::OfClass("Box", "Shop"), {BinaryType::PrimitiveArray, PrimitiveType::Double, {}, {}},
                                    {BinaryType::ObjectArray, {}, {}, {}}}});
  const uint32_t point = g.AddClass({"Box+Point", "Shop", {"X", "Name"}, {TypeInfo::Of(PrimitiveType::Single), {BinaryType::String, {}, {}, {}}}});
  // Both points are built from this array, so they are separate value-type nodes that share one
  // string node.
  const Value p[] = {Value::Single(1.5f), Value::Ref(g.AddString("pt"))};
  // Nodes are added from the leaves up, because a reference needs the index its target got when it
  // was added.
  const Value second[] = {Value::Int32(8), Value::Ref(g.AddObject(point, p, true)), Value::Null(), Value::Null(), Value::Null()};
  const uint32_t box2 = g.AddObject(box, second);
  const Value ratios[] = {Value::Double(0.5), Value::Double(-0.0)};
  // Gives null runs of three lengths: one at index 0, two at 2 and 3, and 260 from 5 to 264. The
  // last is longer than a one-byte count can hold.
  std::vector<Value> slots{Value::Null(), Value::Ref(box2), Value::Null(), Value::Null(), Value::Int32(42)};
  slots.resize(slots.size() + 260, Value::Null());
  const Value first[] = {Value::Int32(7), Value::Ref(g.AddObject(point, p, true)), Value::Ref(box2),
                         Value::Ref(g.AddArray(TypeInfo::Of(PrimitiveType::Double), ratios)),
                         Value::Ref(g.AddArray({BinaryType::Object, {}, {}, {}}, slots))};
  g.Root = g.AddObject(box, first);
  return g;
}

TEST(NrbfReader, ReadsBackWhatTheWriterWrote) {
  const std::vector<uint8_t> bytes = Write(SampleGraph());
  const Graph g = Read(bytes);
  EXPECT_EQ(Write(g), bytes);  // same records, same ids, same null runs

  const Node& root = g.Nodes[g.Root];
  EXPECT_EQ(g.ClassOf(root).Name, "Box");
  EXPECT_EQ(g.ClassOf(root).Library, "Shop");
  EXPECT_EQ(g.Member(root, "Count")->AsInt32(), 7);
  const Node& spot = Target(g, g.Member(root, "Spot"));
  EXPECT_TRUE(spot.ValueType);
  EXPECT_EQ(g.Member(spot, "X")->AsSingle(), 1.5f);
  EXPECT_EQ(g.Texts[Target(g, g.Member(spot, "Name")).Info], "pt");
  const Node& ratios = Target(g, g.Member(root, "Ratios"));
  ASSERT_EQ(ratios.Count, 2u);
  // Compared as bits because -0.0 == 0.0 is true, so a lost sign would go unnoticed.
  EXPECT_EQ(Engine::BitCast<uint64_t>(g.ValuesOf(ratios)[1].AsDouble()), Engine::BitCast<uint64_t>(-0.0));
  const Node& slots = Target(g, g.Member(root, "Slots"));
  ASSERT_EQ(slots.Count, 265u);
  EXPECT_EQ(g.ValuesOf(slots)[1].Node, g.Member(root, "Next")->Node);  // one object, two references
  EXPECT_TRUE(g.ValuesOf(slots)[4].IsPrimitive(PrimitiveType::Int32));
  EXPECT_TRUE(g.ValuesOf(slots)[264].IsNull());
}

// Every choice the platform's writer does not make but a conforming one may: untyped class
// records with typed primitives, a library defined after its first use, references to objects
// that come later, negative ids on top-level objects, single nulls and multiple-null records
// of one, a string array, a binary array with a lower bound.
TEST(NrbfReader, AcceptsTheOtherConformingChoices) {
  StreamBytes s;
  s.Header(1);
  // The class names library 9 here, but the library record follows after its first three member
  // values.
  s.U8(3).I32(1).Str("Crate").I32(4).Str("N").Str("Tag").Str("Link").Str("Nums").I32(9);
  s.U8(8).U8(8).I32(5);
  s.U8(6).I32(2).Str("t");
  // Both targets are still to come: -4 is the System.Pair object and 7 the array of numbers, so
  // these can be resolved only after later records are read.
  s.Ref(-4).Ref(7);
  s.Library(9, "Far, Version=0.0.0.0");
  s.U8(2).I32(-4).Str("System.Pair").I32(2).Str("A").Str("B");
  s.U8(8).U8(6).F64(2.5).Ref(5);
  // Fills four slots: a new string, a single null, a reference back to "t", and a multiple-null
  // record that covers just one.
  s.U8(17).I32(5).I32(4).U8(6).I32(6).Str("x").U8(10).Ref(2).U8(14).I32(1);
  // Two Int32 values with a lower bound of 1. The graph still indexes them from 0, which is why 20
  // is expected at index 1.
  s.U8(7).I32(7).U8(3).I32(1).I32(2).I32(1).U8(0).U8(8).I32(10).I32(20);
  s.End();

  const Graph g = Read(s.bytes);
  const Node& root = g.Nodes[g.Root];
  EXPECT_EQ(g.ClassOf(root).Name, "Crate");
  EXPECT_EQ(g.ClassOf(root).Library, "Far, Version=0.0.0.0");
  EXPECT_EQ(g.Member(root, "N")->AsInt32(), 5);
  const Node& pair = Target(g, g.Member(root, "Link"));
  EXPECT_EQ(pair.StreamId, -4);
  EXPECT_EQ(g.ClassOf(pair).Library, "");
  EXPECT_EQ(g.Member(pair, "A")->AsDouble(), 2.5);
  const Node& strings = Target(g, g.Member(pair, "B"));
  ASSERT_EQ(strings.Count, 4u);
  EXPECT_EQ(g.Texts[g.Nodes[g.ValuesOf(strings)[0].Node].Info], "x");
  EXPECT_TRUE(g.ValuesOf(strings)[1].IsNull());
  EXPECT_EQ(g.ValuesOf(strings)[2].Node, g.Member(root, "Tag")->Node);
  EXPECT_TRUE(g.ValuesOf(strings)[3].IsNull());
  const Node& nums = Target(g, g.Member(root, "Nums"));
  ASSERT_EQ(nums.Count, 2u);
  EXPECT_EQ(g.ValuesOf(nums)[1].AsInt32(), 20);
}

StreamBytes WithHeader() {
  StreamBytes s;
  s.Header(1);
  return s;
}

// A class record "C" with one member of the given binary type and extra info bytes.
StreamBytes OneMember(uint8_t binaryType) {
  // Stops right after the member's type byte. Callers append whatever extra type info that type
  // needs, then library id 2, then the member's value.
  StreamBytes s = WithHeader();
  s.Library(2, "L").U8(5).I32(1).Str("C").I32(1).Str("m").U8(binaryType);
  return s;
}

struct BadStream {
  const char* name;
  std::vector<uint8_t> bytes;
  // A fragment to be found anywhere in the message, chosen so that a refusal for some other reason
  // does not pass.
  const char* error;
};

std::vector<BadStream> BadStreams() {
  std::vector<BadStream> cases;
  cases.push_back({"empty", {}, "empty"});
  cases.push_back({"no header", StreamBytes().U8(12).I32(1).Str("L").End().bytes, "does not start"});
  cases.push_back({"version 2", StreamBytes().U8(0).I32(1).I32(-1).I32(2).I32(0).End().bytes, "version 2.0"});
  cases.push_back({"no message end", WithHeader().bytes, "truncated"});
  // Declares a billion doubles but supplies one, so the count has to be refused on its own and not
  // taken as a size to fill.
  cases.push_back({"billion doubles", WithHeader().U8(15).I32(1).I32(1'000'000'000).U8(6).F64(1).End().bytes, "exceeds the"});
  cases.push_back({"billion objects", WithHeader().U8(16).I32(1).I32(1'000'000'000).U8(10).End().bytes, "reader's limit"});
  cases.push_back({"billion in binary array",
                   WithHeader().Library(2, "L").U8(7).I32(1).U8(0).I32(1).I32(1'000'000'000).U8(4).Str("T").I32(2).End().bytes,
                   "reader's limit"});
  cases.push_back({"billion members", WithHeader().U8(4).I32(1).Str("C").I32(1'000'000'000).Str("m").End().bytes, "member count"});
  cases.push_back({"negative member count", WithHeader().U8(4).I32(1).Str("C").I32(-1).End().bytes, "negative member count"});
  // The length is stored seven bits at a time, lowest first: 0 + 20 x 2^7 + 107 x 2^14 + 92 x 2^21
  // + 3 x 2^28 = 1,000,000,000, with a single character behind it.
  cases.push_back({"billion-byte string", WithHeader().U8(6).I32(1).U8(0x80).U8(0x94).U8(0xEB).U8(0xDC).U8(0x03).Str("x").End().bytes, "truncated"});
  cases.push_back({"six-byte length", WithHeader().U8(6).I32(1).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x01).End().bytes, "beyond 2^31-1"});
  cases.push_back({"null run overruns", WithHeader().U8(16).I32(1).I32(2).U8(13).U8(5).End().bytes, "overruns"});
  cases.push_back({"negative null run", WithHeader().U8(16).I32(1).I32(2).U8(14).I32(-3).End().bytes, "negative null count"});
  cases.push_back({"zero null run", WithHeader().U8(16).I32(1).I32(2).U8(13).U8(0).End().bytes, "zero nulls"});
  // A run of two nulls would fill more than the one member there is; runs belong to array
  // elements.
  cases.push_back({"null run in a class", OneMember(2).I32(2).U8(13).U8(2).End().bytes, "outside an array"});
  cases.push_back({"dangling reference", OneMember(2).I32(2).Ref(77).End().bytes, "object id 77"});
  cases.push_back({"duplicate id", WithHeader().U8(6).I32(1).Str("a").U8(6).I32(1).Str("b").End().bytes, "defined twice"});
  cases.push_back({"duplicate library", WithHeader().Library(2, "L").Library(2, "M").End().bytes, "defined twice"});
  cases.push_back({"unknown metadata", WithHeader().U8(1).I32(1).I32(5).End().bytes, "metadata id 5"});
  cases.push_back({"unknown record", WithHeader().U8(0x30).End().bytes, "unexpected record type 48"});
  cases.push_back({"reference at top level", WithHeader().Ref(1).End().bytes, "at top level"});
  cases.push_back({"second header", WithHeader().Header(1).End().bytes, "at top level"});
  cases.push_back({"rank 2", WithHeader().U8(7).I32(1).U8(2).I32(2).I32(1).I32(1).U8(2).End().bytes, "rank 2"});
  cases.push_back({"bad array shape", WithHeader().U8(7).I32(1).U8(9).End().bytes, "binary array type"});
  cases.push_back({"negative length", WithHeader().U8(16).I32(1).I32(-5).End().bytes, "negative array length"});
  cases.push_back({"library never defined", WithHeader().U8(5).I32(1).Str("C").I32(0).I32(3).End().bytes, "library id 3"});
  // The header gives 1 as the root id, while the one object present has id 2.
  cases.push_back({"missing root", WithHeader().U8(6).I32(2).Str("a").End().bytes, "root object id 1"});
  cases.push_back({"string primitive", OneMember(0).U8(18).I32(2).End().bytes, "invalid primitive type 18"});
  cases.push_back({"bad member type", OneMember(9).End().bytes, "invalid member type 9"});
  cases.push_back({"bad utf-8 char", OneMember(0).U8(3).I32(2).U8(0xFF).End().bytes, "UTF-8"});
  cases.push_back({"remoting call", WithHeader().U8(21).End().bytes, "unexpected record type 21"});
  // 200 class records, each nested in place in the previous one's only member.
  StreamBytes deep = WithHeader().Library(2, "L");
  // Each member is declared as a plain object, so the next class record stands where its value
  // should be. The ids differ, from 1000 to 1199, so that the depth is what gets refused and not a
  // repeated id.
  for (int i = 0; i < 200; ++i) deep.U8(5).I32(1000 + i).Str("D").I32(1).Str("m").U8(2).I32(2);
  cases.push_back({"nesting bomb", deep.End().bytes, "nested deeper than 64"});
  return cases;
}

TEST(NrbfReader, RefusesMalformedStreamsWithAClearMessage) {
  for (const BadStream& c : BadStreams()) {
    EXPECT_NE(ReadError(c.bytes).find(c.error), std::string::npos) << c.name << ": " << ReadError(c.bytes);
  }
}

TEST(NrbfReader, LimitsAreTheCallersToSet) {
  std::vector<Value> nulls(5000, Value::Null());
  Graph g;
  g.Root = g.AddArray({BinaryType::Object, {}, {}, {}}, nulls);
  // The element count has to be limited separately, since the size of the input says little about
  // the size of the result.
  const std::vector<uint8_t> bytes = Write(g);  // five thousand nulls in a dozen bytes
  EXPECT_EQ(Read(bytes).Nodes[0].Count, 5000u);
  // One below the array's 5000 elements, so the same bytes that pass under the default limits are
  // refused here.
  EXPECT_NE(ReadError(bytes, {64, 4999}).find("reader's limit"), std::string::npos);
}

TEST(NrbfReader, EveryTruncationAndRandomDamageFailsCleanly) {
  const std::vector<uint8_t> bytes = Write(SampleGraph());
  // Runs from the empty stream up to one byte short of the whole, so each cut lacks at least part
  // of the ending and must throw.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(Read(cut), Engine::PlatformError) << "cut at " << n;
  }
  // The fixed seed makes the damage the same on each run, so a failing round can be repeated.
  std::mt19937 rng(1234);
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> damaged = bytes;
    // The three writes may land on one position or put back the byte already there, so a damaged
    // copy can still be a valid stream.
    for (int k = 0; k < 3; ++k) damaged[rng() % damaged.size()] = static_cast<uint8_t>(rng());
    // Reading successfully and throwing PlatformError are both accepted. Another exception type
    // would escape and fail the test.
    try {
      Read(damaged);
    } catch (const Engine::PlatformError&) {
    }
  }
}

}  // namespace
}  // namespace Engine::Nrbf
