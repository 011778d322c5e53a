#pragma once
#include <chrono>

namespace Engine {

/// Keeps a frame loop at the display's rate when nothing else does (a software renderer, or a
/// display that does not wait for its refresh): after each shown frame, how long to wait before
/// the next. A loop already held to the rate by the display gets no wait; a stalled frame starts
/// the rhythm over instead of rushing to catch up.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  /// hz: frames per second of the display (a value under 1 means 60).
  explicit FramePacer(double hz = 60) { SetRate(hz); }
  void SetRate(double hz) {
    period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / (hz >= 1 ? hz : 60)));
  }
  Clock::duration Period() const { return period; }

  /// The wait after a frame was shown at `now`.
  Clock::duration Wait(Clock::time_point now) {
    if (!started) {
      started = true;
      next = now + period;
      return Clock::duration::zero();
    }
    if (now >= next) {
      next = now - next >= period ? now + period : next + period;
      return Clock::duration::zero();
    }
    const Clock::duration wait = next - now;
    next += period;
    return wait;
  }

 private:
  Clock::duration period{};
  Clock::time_point next{};
  bool started = false;
};

}  // namespace Engine
