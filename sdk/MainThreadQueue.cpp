/*
 * Callbacks collect in one vector under a mutex; a drain swaps that vector out and runs the batch
 * with the mutex released, so a callback can post again without deadlocking.
 */
#include "sdk/MainThreadQueue.h"

#include <iterator>
#include <utility>

namespace Sdk {

void MainThreadQueue::Post(std::function<void()> callback) {
  if (!callback) return;
  std::lock_guard<std::mutex> lock(mutex);
  queued.push_back(std::move(callback));
}

std::size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex);
    batch.swap(queued);
  }
  std::size_t ran = 0;
  try {
    for (; ran < batch.size(); ++ran) batch[ran]();
  } catch (...) {
    // Keep the callbacks after the one that threw, in front of anything posted meanwhile.
    std::lock_guard<std::mutex> lock(mutex);
    // The + 1 skips the callback that threw: with three callbacks and a throw at ran = 1, just the
    // third goes back.
    queued.insert(queued.begin(), std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(ran) + 1),
                  std::make_move_iterator(batch.end()));
    throw;
  }
  return ran;
}

std::size_t MainThreadQueue::Pending() const {
  std::lock_guard<std::mutex> lock(mutex);
  return queued.size();
}

}  // namespace Sdk
