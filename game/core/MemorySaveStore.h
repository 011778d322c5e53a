#pragma once
#include <cstdint>
#include <vector>

#include "game/core/SaveStore.h"

namespace Vendrisk {

/// Keeps the serialised record in memory: the same bytes a save file would hold, with no disk.
class MemorySaveStore : public SaveStore {
 public:
  /// `bytes`: a save stream to start from; empty: a fresh game.
  explicit MemorySaveStore(std::vector<uint8_t> bytes = {});

  /// The stored record, or a fresh one (stored) when there is none. Throws
  /// Engine::PlatformError when the stored bytes are not a save.
  GameData Load() override;
  void Save(const GameData& game) override;
  int SaveCount() const override { return saveCount; }

  /// The last stored save stream (empty before the first save).
  const std::vector<uint8_t>& Bytes() const { return bytes; }

 private:
  std::vector<uint8_t> bytes;
  int saveCount = 0;
};

}  // namespace Vendrisk
