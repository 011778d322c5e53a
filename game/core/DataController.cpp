#include "game/core/DataController.h"

#include "engine/Device.h"
#include "game/core/SaveStorage.h"

namespace Vendrisk {

DataController::DataController() = default;
DataController::DataController(const DataController& other) : ComponentOf<DataController>(other) {}
DataController::~DataController() = default;

SaveStore& DataController::Storage() {
  if (!storage) {
    Engine::Log& log = GetScene().GetLog();
    storage = std::make_unique<SaveStorage>(GetScene().GetDevice().dataFolder,
                                            [&log](const std::string& line) { log.Write(line); });
  }
  return *storage;
}

void DataController::SaveGame(const GameData& game) {
  Storage().Save(game);
  GetScene().GetDevice().DataWritten();  // only reached when the save is whole on disk
}

GameData DataController::LoadGame() { return Storage().Load(); }

int DataController::SaveCount() const { return storage ? storage->SaveCount() : 0; }

void DataController::SetStorage(std::unique_ptr<SaveStore> store) { storage = std::move(store); }

}  // namespace Vendrisk
