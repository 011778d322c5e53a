#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/core/GameData.h"
#include "game/core/SaveStore.h"

namespace Vendrisk {

/// Mends a loaded record's miners so that every miner has a record and every record a miner:
/// missing, repeated or odd ids are renumbered to their list positions, HiredMiners is set to
/// the number of records. Each change is one line to `log` naming `from`.
void RepairMinerRecords(GameData& game, const std::string& from, const std::function<void(const std::string&)>& log);

/// The whole content of a save file (a regular file, at most 64 MB), read as Engine::ReadRegularFile
/// reads. Throws Engine::FileUnreadable when it cannot be had, Engine::PlatformError ("too large
/// for a save (N bytes)") when it is larger.
std::vector<uint8_t> ReadSaveBytes(const std::filesystem::path& path);

/// The game record on disk: "DataGame.data" inside the data folder, written whole and
/// atomically at every save; a legacy save beside the folder is moved in once.
class SaveStorage : public SaveStore {
 public:
  /// Receives one line per event worth logging (damaged save set aside, repair, failed save).
  using LogSink = std::function<void(const std::string&)>;

  /// `dataFolder`: the persistent data folder (created on first save); trailing separators are
  /// dropped, so "dir/" and "dir" name the same save and legacy files.
  SaveStorage(std::filesystem::path dataFolder, LogSink log);

  /// The record to play with. Legacy file only: its record, saved into the save file (the legacy
  /// file stays). Save file present: its record. Neither: a fresh record, saved. A file that was
  /// read and holds no record is moved aside as "DataGame.data.damaged-<UTC time>" and a fresh
  /// record is used. A file that cannot be opened or read (no permission, not a regular file)
  /// keeps its place: a fresh record is used and saves fail until the file can be read again
  /// (it is then kept as "DataGame.data.kept-<UTC time>" before the first save). A record of
  /// more than MaxMiners miners is played with its first MaxMiners, the file kept as
  /// "DataGame.data.kept-<UTC time>" (a legacy file stays where it is). Broken miner
  /// ids and miner count are repaired. Leftover temporary files are removed first. Never
  /// throws; a failed save of the record is logged and the record still returned.
  GameData Load() override;

  /// Writes `game` to a temporary file in the folder, flushes it to the device and renames it
  /// over the save file, so the previous save stays whole on any failure. Refuses while the
  /// save found at load cannot be read. Throws
  /// Engine::PlatformError naming the path and the system's reason.
  void Save(const GameData& game) override;

  /// Writes `bytes` (a save stream already checked to load) as the save file, as Save writes a
  /// record and with the same refusal while the save found at load cannot be read.
  void SaveBytes(const std::vector<uint8_t>& bytes);
  /// Throws, as Save would, while the save found at load cannot be read (once it can, it is
  /// kept aside and nothing is thrown); lets a caller refuse before doing anything else.
  void CheckHeldBack();

  /// Saves that completed in this run.
  int SaveCount() const override { return saveCount; }
  void SaveIfChanged(const GameData& game) override;
  void FrameEnded() override { onDisk.clear(); }

  /// "<folder>.data": a file beside the folder, named like it.
  const std::filesystem::path& LegacyPath() const { return legacyPath; }
  /// "<folder>/DataGame.data.tmp-": the start of the name of each temporary file, which is
  /// present only while a save is being written (the rest: process id and a counter).
  const std::filesystem::path& TempPrefix() const { return tempPrefix; }

 private:
  std::filesystem::path folder;
  std::filesystem::path savePath;
  std::filesystem::path legacyPath;
  std::filesystem::path tempPrefix;
  unsigned tempCounter = 0;
  LogSink log;
  int saveCount = 0;
  std::vector<uint8_t> buffer;
  std::vector<uint8_t> onDisk;  // the save file's bytes as this run last read or wrote them

  std::filesystem::path heldBack;  // a save that could not be read: never saved over
  std::optional<GameData> TryRead(const std::filesystem::path& path, std::string& reason, bool& unreadable,
                                  std::vector<uint8_t>* bytes = nullptr) const;
  GameData HoldBack(const std::filesystem::path& path, const std::string& reason);
  std::filesystem::path KeepAside(const std::filesystem::path& path) const;
  static void CutMiners(GameData& game);
  GameData PlayCut(GameData game);
  void ClearLeftoverTemps();
  void SetAside(const std::filesystem::path& path, const std::string& reason);
  void Repair(GameData& game, const std::filesystem::path& from);
  void SaveOrLog(const GameData& game);
  void Log(const std::string& line) const;
};

}  // namespace Vendrisk
