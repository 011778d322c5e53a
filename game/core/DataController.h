#pragma once
#include <memory>

#include "engine/Scene.h"
#include "game/core/GameData.h"

namespace Vendrisk {

class SaveStore;

/// Keeps the game state record in "DataGame.data" in the persistent data folder (or in the
/// store it is given).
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
  /// Keeps the record in `store` instead of the data folder's save file; call before the
  /// scene's creation hooks run.
  void SetStorage(std::unique_ptr<SaveStore> store);

 private:
  SaveStore& Storage();
  std::unique_ptr<SaveStore> storage;
};

}  // namespace Vendrisk
