#pragma once
#include "game/core/GameData.h"

namespace Vendrisk {

/// Where DataController keeps the game record: the save file in the data folder, or memory.
class SaveStore {
 public:
  virtual ~SaveStore() = default;
  /// The record to play with; never fails (a fresh record when nothing usable is stored).
  virtual GameData Load() = 0;
  /// Stores the whole record; throws Engine::PlatformError when it cannot, the previous one kept.
  virtual void Save(const GameData& game) = 0;
  /// Saves that completed in this run.
  virtual int SaveCount() const = 0;
};

}  // namespace Vendrisk
