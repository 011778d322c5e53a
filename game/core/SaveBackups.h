#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/GameData.h"

namespace Vendrisk {

/// What made a backup; its name is part of the backup's file name.
enum class BackupKind {
  Start,      ///< "start": the save as the game started
  Ascension,  ///< "ascension": a restore point, just before an ascension reset the run
  Periodic,   ///< "periodic": every ten minutes of play
  Import,     ///< "import": the save an import replaced
  Restore,    ///< "restore": the save a restore replaced
};

/// "start", "ascension", "periodic", "import" or "restore".
std::string_view BackupKindName(BackupKind kind);

/// One backup in the folder.
struct BackupEntry {
  /// The file name without ".data": "<UTC time>-<kind>", e.g. "20261223T190301.250Z-start".
  std::string Id;
  std::filesystem::path Path;
  BackupKind Kind = BackupKind::Start;
  /// "2026-12-23 19:03:01 UTC", read from the name.
  std::string Time;
};

/// Copies of the save in "backups/" of the data folder, one file each, named so that they sort
/// by time ("20261223T190301.250Z-periodic.data") and written with the save's durable write. At
/// most MaxKept are kept: the restore points of the last KeptRestorePoints ascensions, then the
/// newest others. Only regular files by a backup's name count; files of other names, and
/// folders, pipes and links by a backup's name, are never touched, but for the leftover
/// temporary files of a backup cut off by a killed process. A "backups" that is not a real
/// folder (a symlink, a file) is never used: no backup is made, listed or removed through it.
/// Only the holder of the data folder
/// (the game, or the save tool while it imports or restores) makes backups.
class SaveBackups {
 public:
  using LogSink = std::function<void(const std::string&)>;
  /// Backups kept at most.
  static constexpr std::size_t MaxKept = 10;
  /// Ascension restore points that are always among them.
  static constexpr std::size_t KeptRestorePoints = 3;
  /// Seconds of play between two periodic backups.
  static constexpr double PeriodicSeconds = 600;

  /// `dataFolder`: the folder of the save; the backups live in its "backups" subfolder.
  explicit SaveBackups(const std::filesystem::path& dataFolder, LogSink log = {});

  /// Writes `saveBytes` as a new backup of `kind`, then removes the backups beyond the kept
  /// rule (never `keepId`). Returns the new id. Throws Engine::PlatformError when the backup
  /// cannot be written; a backup that cannot be removed is logged.
  std::string Make(BackupKind kind, const std::vector<uint8_t>& saveBytes, std::string_view keepId = {});
  /// Make() of the record as the game would save it; never throws: a failure is one log line.
  bool MakeOrLog(BackupKind kind, const GameData& game);

  /// The backups, oldest first. A folder that cannot be read gives none (and a log line).
  std::vector<BackupEntry> List() const;
  /// The backup of that id, if there is one.
  std::optional<BackupEntry> Find(std::string_view id) const;
  /// The backup's name parts, if `fileName` is one of ours ("<time>-<kind>.data").
  static std::optional<BackupEntry> Parse(const std::string& fileName);

  const std::filesystem::path& Folder() const { return folder; }

 private:
  void Prune(std::string_view keepId);
  /// Why the folder cannot hold backups (it is a symlink or not a folder), or "".
  std::string NotAFolder() const;
  void Log(const std::string& line) const;
  std::filesystem::path folder;
  LogSink log;
};

/// Puts `newSave` (already checked to load) in place of the save file `savePath`: the file
/// there now, if any, first becomes a backup of `kind` beside it (whatever its content), then
/// `newSave` is written durably. Throws Engine::PlatformError when either fails; when the
/// backup fails the save is not touched. Returns the id of the backup, or "" when there was no
/// save to keep. `keepId`: a backup that the pruning must spare (the one being restored).
std::string ReplaceSave(const std::filesystem::path& savePath, const std::vector<uint8_t>& newSave, BackupKind kind,
                        std::string_view keepId = {}, SaveBackups::LogSink log = {});

}  // namespace Vendrisk
