/*
 * Pins down the queue that carries callbacks from other threads to the one that calls Drain:
 * nothing runs at Post, each callback runs once, in posting order, and a drain takes on only what
 * was queued before it began. Two tests use four producer threads each and a common list of
 * records; the other two probe posting and throwing from within a callback.
 */
#include "sdk/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Ran {
  int Producer;
  int Sequence;
  std::thread::id Thread;
};

constexpr int Producers = 4;
constexpr int PostsEach = 500;

// Both arguments are captured by reference and must outlive the threads. The list has no lock:
// only the callbacks write to it, and they run in Drain on the test's own thread.
std::vector<std::thread> StartProducers(Sdk::MainThreadQueue& queue, std::vector<Ran>& ran) {
  std::vector<std::thread> threads;
  for (int p = 0; p < Producers; ++p) {
    threads.emplace_back([&queue, &ran, p] {
      for (int i = 0; i < PostsEach; ++i) queue.Post([&ran, p, i] { ran.push_back({p, i, std::this_thread::get_id()}); });
    });
  }
  return threads;
}

void ExpectAllOnThisThreadInPostingOrder(const std::vector<Ran>& ran) {
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(Producers * PostsEach));
  std::vector<int> next(Producers, 0);
  // Order is checked for each producer by itself, since the threads may interleave in any way.
  for (const Ran& r : ran) {
    EXPECT_EQ(r.Thread, std::this_thread::get_id());
    EXPECT_EQ(r.Sequence, next[r.Producer]++) << "producer " << r.Producer;
  }
}

TEST(MainThreadQueue, PostsFromOtherThreadsRunOnlyInDrainOnTheDrainingThreadInOrder) {
  Sdk::MainThreadQueue queue;
  std::vector<Ran> ran;
  for (auto& t : StartProducers(queue, ran)) t.join();

  EXPECT_TRUE(ran.empty()) << "nothing may run before Drain";
  EXPECT_EQ(queue.Pending(), static_cast<std::size_t>(Producers * PostsEach));
  EXPECT_EQ(queue.Drain(), static_cast<std::size_t>(Producers * PostsEach));
  EXPECT_EQ(queue.Pending(), 0u);
  ExpectAllOnThisThreadInPostingOrder(ran);
}

TEST(MainThreadQueue, DrainingWhileOtherThreadsPostLosesNothing) {
  Sdk::MainThreadQueue queue;
  std::vector<Ran> ran;
  auto threads = StartProducers(queue, ran);
  while (ran.size() < static_cast<std::size_t>(Producers * PostsEach)) queue.Drain();
  // The loop ended at 2000 records (4 x 500), so no post is left for the last drain.
  for (auto& t : threads) t.join();
  EXPECT_EQ(queue.Drain(), 0u);
  ExpectAllOnThisThreadInPostingOrder(ran);
}

TEST(MainThreadQueue, CallbackPostedDuringDrainWaitsForTheNextDrain) {
  Sdk::MainThreadQueue queue;
  std::vector<std::string> ran;
  queue.Post([&] {
    ran.push_back("outer");
    queue.Post([&] { ran.push_back("inner"); });
  });
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(ran, std::vector<std::string>{"outer"});
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST(MainThreadQueue, ThrowingCallbackKeepsTheRestAheadOfNewerPosts) {
  Sdk::MainThreadQueue queue;
  std::vector<std::string> ran;
  queue.Post([&] { ran.push_back("a"); });
  queue.Post([] { throw std::runtime_error("platform failure"); });
  queue.Post([&] { ran.push_back("c"); });
  EXPECT_THROW(queue.Drain(), std::runtime_error);
  EXPECT_EQ(ran, std::vector<std::string>{"a"});
  queue.Post([&] { ran.push_back("d"); });
  queue.Post({});  // an empty function is not queued
  // The callback that threw is gone from the queue; "c" and "d" are left.
  EXPECT_EQ(queue.Pending(), 2u);
  EXPECT_EQ(queue.Drain(), 2u);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "c", "d"}));
}

}  // namespace
