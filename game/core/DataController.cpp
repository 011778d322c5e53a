#include "game/core/DataController.h"

#include "engine/Device.h"
#include "game/core/GameController.h"
#include "game/core/SaveBackups.h"
#include "game/core/SaveFormat.h"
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

SaveBackups* DataController::Backups() {
  if (!ownStore) return nullptr;
  if (!backups) {
    Engine::Log& log = GetScene().GetLog();
    backups = std::make_unique<SaveBackups>(GetScene().GetDevice().dataFolder,
                                            [&log](const std::string& line) { log.Write(line); });
  }
  return backups.get();
}

void DataController::Start() {
  gameController = GetScene().FindComponentWithTag<GameController>("GameController");
  GetScene().CallAtFrameEnd(*this);
  framesToStartBackup = 2;
}

void DataController::OnFrameEnd() {
  savedThisFrame = false;
  WritePending();
  Storage().FrameEnded();
  firstFrameEnded = true;
  if (framesToStartBackup > 0 && --framesToStartBackup == 0) Backup(BackupKind::Start);
}

void DataController::OnApplicationQuit() {
  savedThisFrame = false;
  Storage().FrameEnded();  // the quit's save is written whatever was written before it
  WritePending();
  if (framesToStartBackup > 0) {
    framesToStartBackup = 0;
    Backup(BackupKind::Start);
  }
}

void DataController::WritePending() {
  if (!pendingSave) return;
  const GameData game = std::move(*pendingSave);
  pendingSave.reset();
  Storage().SaveIfChanged(game);
  GetScene().GetDevice().DataWritten();
}

void DataController::Update() {
  secondsSinceBackup += GetScene().GetTime().deltaTime;
  if (secondsSinceBackup < SaveBackups::PeriodicSeconds) return;
  secondsSinceBackup -= SaveBackups::PeriodicSeconds;
  Backup(BackupKind::Periodic);
}

void DataController::Backup(BackupKind kind) {
  if (gameController != nullptr && gameController->GameData != nullptr) Backup(kind, *gameController->GameData);
}

void DataController::Backup(BackupKind kind, const GameData& game) {
  SaveBackups* b = Backups();
  if (b == nullptr) return;
  try {
    // Backups of a game played while the player's save cannot be read would push that save's
    // own backups out of the ones kept.
    static_cast<SaveStorage&>(Storage()).CheckHeldBack();
  } catch (const std::exception& e) {
    GetScene().GetLog().Write("Backups: no " + std::string(BackupKindName(kind)) + " backup: " + e.what());
    return;
  }
  if (b->MakeOrLog(kind, game)) GetScene().GetDevice().DataWritten();
}

void DataController::SaveGame(const GameData& game) {
  if (savedThisFrame) {
    pendingSave = game;
    return;
  }
  // Until the first frame ends, the file read at start counts as written: the screen's first
  // refreshes save the record just loaded.
  if (firstFrameEnded) {
    Storage().Save(game);
  } else {
    Storage().SaveIfChanged(game);
  }
  savedThisFrame = true;  // a failed save leaves the next one of the frame to be tried at once
  GetScene().GetDevice().DataWritten();  // only reached when the save is whole on disk
}

GameData DataController::LoadGame() { return Storage().Load(); }

int DataController::SaveCount() const { return storage ? storage->SaveCount() : 0; }

void DataController::SetStorage(std::unique_ptr<SaveStore> store) {
  storage = std::move(store);
  ownStore = false;
}

void DataController::SaveRestorePoint(const GameData& game) { Backup(BackupKind::Ascension, game); }

GameData DataController::ReplaceGame(const GameData& current, const std::vector<uint8_t>& saveBytes) {
  if (SaveBackups* b = Backups()) {
    // The save file goes through the same refusal as every save: a save the game could not
    // read is never replaced, nor is a backup of the game in play made in its stead.
    auto& file = static_cast<SaveStorage&>(Storage());
    file.CheckHeldBack();
    b->Make(BackupKind::Import, SerializeGameData(current));
    file.SaveBytes(saveBytes);
    GetScene().GetDevice().DataWritten();
    return file.Load();
  }
  GameData game = DeserializeGameData(saveBytes);
  Storage().Save(game);
  return game;
}

}  // namespace Vendrisk
