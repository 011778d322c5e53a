#pragma once
#include <memory>

#include "engine/Scene.h"
#include "game/core/GameData.h"

namespace Vendrisk {

class SaveStorage;

/// Keeps the game state record in "DataGame.data" in the persistent data folder.
class DataController : public Engine::ComponentOf<DataController> {
 public:
  DataController();
  DataController(const DataController& other);
  ~DataController() override;

  /// Writes the record; a failure ends the calling step with the platform's error, and the
  /// previous save stays whole.
  void SaveGame(const GameData& game);
  /// The saved record, or a fresh one that is already on disk; never fails.
  GameData LoadGame();
  /// Successful saves in this run.
  int SaveCount() const;

 private:
  SaveStorage& Storage();
  std::unique_ptr<SaveStorage> storage;
};

}  // namespace Vendrisk
