#pragma once
// What the save benchmarks share: a record with n miners, and a scratch folder.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "game/core/GameData.h"

namespace Bench {

/// A record with `n` miners, a third walking, a third mining, spread along the floor.
inline GameData WithMiners(int n) {
  GameData g;
  g.GoldGems = 123456.789;
  for (int i = 0; i < n; ++i) {
    GameData::Miner m;
    m.Id = i;
    m.Walking = i % 3 == 0;
    m.Mining = i % 3 == 1;
    m.PositionX = 0.37f * static_cast<float>(i);
    m.PositionY = -1.25f;
    m.TimeMining = 9.5f;
    g.Miners.Add(m);
  }
  g.HiredMiners = n;
  return g;
}

/// A scratch folder under /tmp (the same disk as the data folder's usual place), removed at the end.
struct Scratch {
  std::filesystem::path path;
  explicit Scratch(const std::string& name) {
    std::string pattern = "/tmp/dv-bench-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
};

}  // namespace Bench
