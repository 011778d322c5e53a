#pragma once
#include <cstdint>
#include <random>

namespace Engine {

/// The scene's one source of randomness; a run with the same seed repeats exactly.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine(seed) {}
  /// A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(engine() % span));
  }
  /// A uniform float in [0, 1).
  float Value() { return static_cast<float>(engine() >> 40) / static_cast<float>(1ULL << 24); }
  void Seed(uint64_t seed) { engine.seed(seed); }

 private:
  std::mt19937_64 engine;
};

}  // namespace Engine
