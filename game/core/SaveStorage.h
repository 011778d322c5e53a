#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/core/GameData.h"
#include "game/core/SaveStore.h"

namespace Vendrisk {

/// The game record on disk: "DataGame.data" inside the data folder, written whole and
/// atomically at every save; a legacy save beside the folder is moved in once.
class SaveStorage : public SaveStore {
 public:
  /// Receives one line per event worth logging (damaged save set aside, repair, failed save).
  using LogSink = std::function<void(const std::string&)>;

  /// `dataFolder`: the persistent data folder, without a trailing separator (created on first save).
  SaveStorage(std::filesystem::path dataFolder, LogSink log);

  /// The record to play with. Legacy file only: its record, saved into the save file (the legacy
  /// file stays). Save file present: its record. Neither: a fresh record, saved. A file that
  /// cannot be read or holds no record is moved aside as "DataGame.data.damaged-<UTC time>" and a
  /// fresh record is used; broken miner ids and miner count are repaired. Never throws; a
  /// failed save of the record is logged and the record still returned.
  GameData Load() override;

  /// Writes `game` to a temporary file in the folder, flushes it to the device and renames it
  /// over the save file, so the previous save stays whole on any failure. Throws
  /// Engine::PlatformError naming the path and the system's reason.
  void Save(const GameData& game) override;

  /// Saves that completed in this run.
  int SaveCount() const override { return saveCount; }

  /// "<folder>/DataGame.data".
  const std::filesystem::path& SavePath() const { return savePath; }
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

  std::optional<GameData> TryRead(const std::filesystem::path& path, std::string& reason) const;
  void ClearLeftoverTemps();
  void SetAside(const std::filesystem::path& path, const std::string& reason);
  void Repair(GameData& game, const std::filesystem::path& from);
  void SaveOrLog(const GameData& game);
  void Log(const std::string& line) const;
};

}  // namespace Vendrisk
