#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Sdk {

/// Where the SDK stand-ins write their error lines (the app passes the engine log).
/// An empty sink drops the lines.
using LogSink = std::function<void(const std::string& line)>;

/// Hands SDK events and completion callbacks over to the game loop's thread.
/// Post() may be called from any thread; Drain() runs the callbacks on the thread that calls it,
/// which is the main thread, once per frame at a fixed point of the frame.
class MainThreadQueue {
 public:
  MainThreadQueue() = default;
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  /// Queues `callback` for the next Drain. Thread-safe. Empty functions are ignored.
  void Post(std::function<void()> callback);

  /// Runs, in posting order, every callback queued before this call; callbacks posted while it runs
  /// wait for the next Drain. If a callback throws, the ones after it stay queued (ahead of newer
  /// posts) and the exception goes on to the caller. Returns the number of callbacks that ran.
  std::size_t Drain();

  /// Number of callbacks waiting for the next Drain. Thread-safe.
  std::size_t Pending() const;

 private:
  mutable std::mutex mutex;
  std::vector<std::function<void()>> queued;
};

}  // namespace Sdk
