#pragma once
#include <optional>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Scene.h"
#include "game/core/GameData.h"
#include "game/core/SaveBackups.h"

namespace Vendrisk {

class SaveStore;
class GameController;

/// Keeps the game state record in "DataGame.data" in the persistent data folder (or in the
/// store it is given), and with the save file copies of it in "backups/": one at scene start,
/// one every ten minutes of play, one before each ascension.
class DataController : public Engine::ComponentOf<DataController> {
 public:
  DataController();
  DataController(const DataController& other);
  ~DataController() override;

  /// Asks for the end of each frame.
  void Start() override;
  /// Counts play time towards the next periodic backup.
  void Update() override;
  /// Writes the frame's last asked-for save, once; the start backup after the first frame has
  /// been shown (so that it is not part of the start).
  void OnFrameEnd() override;
  /// The save and the start backup still due.
  void OnApplicationQuit() override;

  /// Writes the record; a failure ends the calling step with the platform's error, and the
  /// previous save stays whole. The first save of a frame is written at once; further ones in
  /// the same frame are written once, together, at the frame's end (before it is drawn), so the
  /// file always holds at least what the player sees.
  void SaveGame(const GameData& game);
  /// The saved record, or a fresh one that is already on disk; never fails.
  GameData LoadGame();
  /// Successful saves in this run.
  int SaveCount() const;
  /// Keeps the record in `store` instead of the data folder's save file; call before the
  /// scene's creation hooks run.
  void SetStorage(std::unique_ptr<SaveStore> store);

  /// A restore point of `game` as it is now, just before an ascension resets it; a failure is
  /// logged and the ascension goes on.
  void SaveRestorePoint(const GameData& game);
  /// Makes `saveBytes` (checked to load) the save: `current`, the record in play, is kept as an
  /// "import" backup first, then the bytes are written durably and read back as the load at
  /// start reads them (with another store: the record is stored there). Throws
  /// Engine::PlatformError, with nothing changed, while the save found at start cannot be
  /// read (as every save is refused then) and when the backup or the write fails.
  GameData ReplaceGame(const GameData& current, const std::vector<uint8_t>& saveBytes);

 private:
  SaveStore& Storage();
  /// The backups of the save file; nullptr while the record is kept in another store.
  SaveBackups* Backups();
  void Backup(BackupKind kind);
  void Backup(BackupKind kind, const GameData& game);
  std::unique_ptr<SaveStore> storage;
  std::unique_ptr<SaveBackups> backups;
  bool ownStore = true;  ///< the save file in the data folder, not a store given by SetStorage
  GameController* gameController = nullptr;
  double secondsSinceBackup = 0;
  bool savedThisFrame = false;
  bool firstFrameEnded = false;
  std::optional<GameData> pendingSave;  // asked for after this frame's first save
  int framesToStartBackup = 0;          // frame ends until the start backup; 0: made or not due
  void WritePending();
};

}  // namespace Vendrisk
