#include "game/core/MemorySaveStore.h"

#include "game/core/SaveFormat.h"

namespace Vendrisk {

MemorySaveStore::MemorySaveStore(std::vector<uint8_t> start) : bytes(std::move(start)) {}

GameData MemorySaveStore::Load() {
  if (!bytes.empty()) return DeserializeGameData(bytes);
  GameData fresh;
  Save(fresh);
  return fresh;
}

void MemorySaveStore::Save(const GameData& game) {
  SerializeGameData(game, bytes);
  ++saveCount;
}

}  // namespace Vendrisk
