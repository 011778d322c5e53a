/*
 * Passes each record through the save format and keeps only the bytes, so a load takes the same
 * decoding and miner repair as a stored stream.
 */
#include "game/core/MemorySaveStore.h"

#include "game/core/SaveFormat.h"
#include "game/core/SaveStorage.h"

namespace Vendrisk {

MemorySaveStore::MemorySaveStore(std::vector<uint8_t> start, std::function<void(const std::string&)> logSink)
    : bytes(std::move(start)), log(std::move(logSink)) {}

GameData MemorySaveStore::Load() {
  if (!bytes.empty()) {
    GameData game = DeserializeGameData(bytes);
    // Repairs reach only the returned record; the bytes keep the unrepaired state until the next
    // Save().
    RepairMinerRecords(game, "in memory", log);
    return game;
  }
  GameData fresh;
  // This counts as a save, so SaveCount() is 1 after an empty store's first Load().
  Save(fresh);
  return fresh;
}

void MemorySaveStore::Save(const GameData& game) {
  SerializeGameData(game, bytes);
  ++saveCount;
}

}  // namespace Vendrisk
