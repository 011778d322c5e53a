#include "engine/FramePacer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace Engine {
namespace {

TEST(FramePacerTest, WaitsOutTheRestOfEachFrameOnlyWhenTheDisplayDidNot) {
  using namespace std::chrono;
  using Clock = FramePacer::Clock;
  const Clock::time_point t0{};
  const auto us = [](Clock::duration d) { return duration_cast<microseconds>(d).count(); };
  {
    // Frames that take 2 ms at 60 Hz wait the other 14.67 ms.
    FramePacer pacer(60);
    EXPECT_EQ(us(pacer.Wait(t0)), 0);
    for (int k = 1; k <= 5; ++k) {
      const Clock::time_point shown = t0 + microseconds(16667 * (k - 1) + 2000);
      EXPECT_NEAR(static_cast<double>(us(pacer.Wait(shown))), 14667, 2) << k;
    }
  }
  {
    // 144 Hz waits less; a display that already held each frame to its rate gets no wait.
    FramePacer pacer(144);
    pacer.Wait(t0);
    EXPECT_NEAR(static_cast<double>(us(pacer.Wait(t0 + microseconds(1000)))), 5944, 2);
    FramePacer held(60);
    held.Wait(t0);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(us(held.Wait(t0 + microseconds(16667 * k + 50))), 0) << k;
  }
  {
    // After a stall of 100 ms the next frames keep the rate instead of rushing to catch up.
    FramePacer pacer(60);
    pacer.Wait(t0);
    EXPECT_EQ(us(pacer.Wait(t0 + milliseconds(100))), 0);
    EXPECT_NEAR(static_cast<double>(us(pacer.Wait(t0 + milliseconds(102)))), 14667, 2);
  }
  EXPECT_EQ(FramePacer(0).Period(), FramePacer(60).Period()) << "an unknown rate is 60 Hz";
}

}  // namespace
}  // namespace Engine
