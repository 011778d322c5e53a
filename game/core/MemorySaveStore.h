#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/core/SaveStore.h"

namespace Vendrisk {

/// Keeps the serialised record in memory: the same bytes a save file would hold, with no disk.
class MemorySaveStore : public SaveStore {
 public:
  /// `bytes`: a save stream to start from; empty: a fresh game. `log` hears of repairs.
  explicit MemorySaveStore(std::vector<uint8_t> bytes = {}, std::function<void(const std::string&)> log = {});

  /// The stored record with its miners mended as a loaded save file's are, or a fresh one
  /// (stored) when there is none. Throws Engine::PlatformError when the bytes are not a save.
  GameData Load() override;
  void Save(const GameData& game) override;
  int SaveCount() const override { return saveCount; }

  /// The last stored save stream (empty before the first save).
  const std::vector<uint8_t>& Bytes() const { return bytes; }

 private:
  std::vector<uint8_t> bytes;
  std::function<void(const std::string&)> log;
  int saveCount = 0;
};

}  // namespace Vendrisk
