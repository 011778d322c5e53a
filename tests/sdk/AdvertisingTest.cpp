/*
 * Checks the owner-keyed event with an int as its payload: attaching, raising in attach order,
 * detaching, and changes that a handler makes while a raise is running. The handlers write to a
 * shared list, whose order is what the tests compare.
 */
#include "sdk/Advertising.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Sender {};
using TestEvent = Sdk::Event<Sender, int>;

TEST(SdkEvent, AnOwnerAttachesOnceAndEveryOwnerHearsEachEvent) {
  TestEvent event;
  Sender sender;
  std::vector<std::string> calls;
  int a = 0;
  int b = 0;
  EXPECT_TRUE(event.Attach(&a, [&](Sender&, const int& v) { calls.push_back("a1:" + std::to_string(v)); }));
  EXPECT_FALSE(event.Attach(&a, [&](Sender&, const int&) { calls.push_back("a2"); }));
  EXPECT_TRUE(event.Attach(&b, [&](Sender&, const int& v) { calls.push_back("b:" + std::to_string(v)); }));
  // A null owner and an empty function are both refused, so the count stays at 2.
  EXPECT_FALSE(event.Attach(nullptr, [&](Sender&, const int&) { calls.push_back("null"); }));
  EXPECT_FALSE(event.Attach(&calls, {}));
  EXPECT_EQ(event.HandlerCount(), 2u);

  event.Raise(sender, 7);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1:7", "b:7"}));

  // Detach, then attach again: the new handler replaces the old one.
  calls.clear();
  EXPECT_TRUE(event.Detach(&a));
  EXPECT_FALSE(event.Detach(&a));
  EXPECT_TRUE(event.Attach(&a, [&](Sender&, const int&) { calls.push_back("a3"); }));
  event.Raise(sender, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:1", "a3"}));
}

TEST(SdkEvent, HandlersChangedDuringARaiseTakeEffectSafely) {
  TestEvent event;
  Sender sender;
  std::vector<std::string> calls;
  int a = 0;
  int b = 0;
  int c = 0;
  // In the first raise this handler removes b before its turn, and c, attached during the raise,
  // waits for the next one. In the second raise c is already attached, so the repeated Attach adds
  // nothing.
  event.Attach(&a, [&](Sender&, const int&) {
    calls.push_back("a");
    event.Detach(&b);
    event.Attach(&c, [&](Sender&, const int&) { calls.push_back("c"); });
  });
  event.Attach(&b, [&](Sender&, const int&) { calls.push_back("b"); });
  event.Raise(sender, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
  event.Raise(sender, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "c"}));
}

}  // namespace
