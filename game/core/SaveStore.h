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
  /// As Save, but nothing is written when the store already holds exactly this record, as this
  /// run wrote or read it since the last FrameEnded.
  virtual void SaveIfChanged(const GameData& game) { Save(game); }
  /// A frame has ended: what was written or read before no longer counts for SaveIfChanged
  /// (the file might have been touched since).
  virtual void FrameEnded() {}
};

}  // namespace Vendrisk
