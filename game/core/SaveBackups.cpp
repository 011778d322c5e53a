/*
 * Keeps a limited set of save copies whose file names carry all that is known about them: time and
 * kind. Make() writes a copy and then prunes; List() rebuilds the entries by parsing the names,
 * and Find(), Make() and Prune() all work from that list, so no index can go stale. ReplaceSave()
 * builds on this to swap the live save, with the backup made before the overwrite. The folder is
 * checked without following links before it is listed or written to.
 */
#include "game/core/SaveBackups.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "engine/Error.h"
#include "engine/Files.h"
#include "engine/UtcTime.h"
#include "game/core/SaveFormat.h"
#include "game/core/SaveStorage.h"

namespace Vendrisk {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view Extension = ".data";
// "20261223T190301.250Z": date, time, milliseconds.
constexpr std::size_t StampLength = 20;

// Parse() recognises only the kinds in this array. A kind left out could still be written by
// Make(), but would never be listed or pruned.
constexpr BackupKind Kinds[] = {BackupKind::Start, BackupKind::Ascension, BackupKind::Periodic, BackupKind::Import,
                                BackupKind::Restore};

std::string Stamp(int64_t millis) { return Engine::UtcStamp(millis, Engine::UtcStyle::CompactMillis); }

bool Digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// These names are part of files already on disk: after a change here, Parse() no longer recognises
// the older backups of that kind.
std::string_view BackupKindName(BackupKind kind) {
  switch (kind) {
    case BackupKind::Start: return "start";
    case BackupKind::Ascension: return "ascension";
    case BackupKind::Periodic: return "periodic";
    case BackupKind::Import: return "import";
    case BackupKind::Restore: return "restore";
  }
  return "?";
}

// Touches no disk; the folder is created by the first Make().
SaveBackups::SaveBackups(const std::filesystem::path& dataFolder, LogSink logSink)
    : folder(dataFolder / "backups"), log(std::move(logSink)) {}

void SaveBackups::Log(const std::string& line) const {
  if (log) log(line);
}

std::optional<BackupEntry> SaveBackups::Parse(const std::string& fileName) {
  const std::string_view name = fileName;
  // Requires at least one character of kind, which also makes the fixed positions read below
  // valid. For "20261223T190301.250Z-start.data", 31 characters, the stamp is the first 20 and the
  // kind is the 31 - 20 - 1 - 5 = 5 characters from position 21.
  if (name.size() <= StampLength + 1 + Extension.size() || name.substr(name.size() - Extension.size()) != Extension) return std::nullopt;
  const std::string_view stamp = name.substr(0, StampLength);
  // Checks the shape only, not the calendar: a month of 99 passes.
  if (!Digits(stamp.substr(0, 8)) || stamp[8] != 'T' || !Digits(stamp.substr(9, 6)) || stamp[15] != '.' ||
      !Digits(stamp.substr(16, 3)) || stamp[19] != 'Z' || name[StampLength] != '-') {
    return std::nullopt;
  }
  const std::string_view kindName = name.substr(StampLength + 1, name.size() - StampLength - 1 - Extension.size());
  for (BackupKind kind : Kinds) {
    if (kindName != BackupKindName(kind)) continue;
    BackupEntry e;
    e.Id = std::string(name.substr(0, name.size() - Extension.size()));
    e.Kind = kind;
    const std::string s(stamp);
    e.Time = s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + " " + s.substr(9, 2) + ":" + s.substr(11, 2) + ":" +
             s.substr(13, 2) + " UTC";
    return e;
  }
  return std::nullopt;
}

std::string SaveBackups::NotAFolder() const {
  std::error_code ec;
  const fs::file_type type = fs::symlink_status(folder, ec).type();
  // A missing folder is fine, since Make() creates it. A status that cannot be read is neither of
  // these types, so it counts as not a folder.
  if (type == fs::file_type::not_found || type == fs::file_type::directory) return "";
  return "the backup folder " + folder.string() + (type == fs::file_type::symlink ? " is a symbolic link" : " is not a folder") +
         "; no backups are kept or removed through it";
}

std::vector<BackupEntry> SaveBackups::List() const {
  std::vector<BackupEntry> found;
  std::error_code ec;
  // No folder is the normal state before the first backup, so it gives an empty list without a log
  // line.
  if (!fs::exists(fs::symlink_status(folder, ec))) return found;
  if (const std::string why = NotAFolder(); !why.empty()) {
    Log("Backups: " + why);
    return found;
  }
  fs::directory_iterator it(folder, ec);
  if (ec) {
    Log("Backups: cannot read the folder " + folder.string() + ": " + ec.message() + "; skipped");
    return found;
  }
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) {
      Log("Backups: cannot read the folder " + folder.string() + ": " + ec.message() + "; skipped the rest");
      break;
    }
    std::optional<BackupEntry> e = Parse(it->path().filename().string());
    // Only files of ours count: a folder, a pipe or a link by a backup's name is left alone.
    std::error_code typeError;
    if (!e || it->symlink_status(typeError).type() != fs::file_type::regular) continue;
    e->Path = it->path();
    found.push_back(std::move(*e));
  }
  // The stamp has a fixed width with the largest unit first, so text order is time order. Prune()
  // relies on this when it walks from the end to find the newest.
  std::sort(found.begin(), found.end(), [](const BackupEntry& a, const BackupEntry& b) { return a.Id < b.Id; });
  return found;
}

std::optional<BackupEntry> SaveBackups::Find(std::string_view id) const {
  for (BackupEntry& e : List()) {
    // The id is compared with listed names and never joined to a path, so it can only find a file
    // inside the folder.
    if (e.Id == id) return e;
  }
  return std::nullopt;
}

std::string SaveBackups::Make(BackupKind kind, const std::vector<uint8_t>& saveBytes, std::string_view keepId) {
  // Must come before create_directories, which would accept a link to a folder as an existing
  // folder.
  if (const std::string why = NotAFolder(); !why.empty()) throw Engine::PlatformError(why);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw Engine::PlatformError("cannot create the backup folder " + folder.string() + ": " + ec.message());
  std::set<std::string> stamps;
  // Only the stamps are compared, without the kind. If "...250Z-start" exists, a periodic backup
  // in the same millisecond becomes "...251Z-periodic"; with equal stamps the kind's spelling
  // would decide the order.
  for (const BackupEntry& e : List()) stamps.insert(e.Id.substr(0, StampLength));
  // Two backups in one millisecond: the later one takes the next free millisecond, so that the
  // names still sort in the order they were made.
  int64_t millis = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  while (stamps.count(Stamp(millis)) != 0) ++millis;
  const std::string id = Stamp(millis) + "-" + std::string(BackupKindName(kind));
  Engine::WriteFileDurably(folder / (id + std::string(Extension)), saveBytes);
  // Runs after the write, so a backup that fails to be written costs no older one.
  Prune(keepId);
  return id;
}

bool SaveBackups::MakeOrLog(BackupKind kind, const GameData& game) {
  try {
    // Serialising happens inside the try as well, so its failure is also just logged.
    Make(kind, SerializeGameData(game));
    return true;
  } catch (const std::exception& e) {
    Log("Backups: could not keep a " + std::string(BackupKindName(kind)) + " backup: " + e.what());
    return false;
  }
}

void SaveBackups::Prune(std::string_view keepId) {
  // Temporary files of a backup whose write was cut off (a killed process): "<backup>.tmp-...".
  // Only the holder of the folder writes here, so none of them is being written now.
  std::error_code listing;
  for (fs::directory_iterator it(folder, listing), end; !listing && it != end; it.increment(listing)) {
    const std::string name = it->path().filename().string();
    const std::size_t tmp = name.find(".tmp-");
    std::error_code ec;
    // The part before ".tmp-" must itself parse as a backup name, so temporary files of anything
    // else stay.
    if (tmp == std::string::npos || !Parse(name.substr(0, tmp)) || it->symlink_status(ec).type() != fs::file_type::regular) continue;
    if (fs::remove(it->path(), ec)) Log("Backups: removed the leftover temporary file " + it->path().string());
  }
  const std::vector<BackupEntry> all = List();
  std::set<std::string> kept;
  // Goes in first and takes one of the MaxKept places, so the id to spare is held however old it
  // is.
  if (!keepId.empty()) kept.insert(std::string(keepId));
  std::size_t restorePoints = 0;
  for (auto it = all.rbegin(); it != all.rend() && restorePoints < KeptRestorePoints; ++it) {
    if (it->Kind == BackupKind::Ascension) {
      kept.insert(it->Id);
      ++restorePoints;
    }
  }
  // Fills the remaining places from the newest down; an id already in the set takes no second
  // place. With twelve backups, the oldest four of them ascensions, numbers 4, 3 and 2 are kept as
  // restore points, then 12 down to 6, which makes ten; 1 and 5 are removed.
  for (auto it = all.rbegin(); it != all.rend() && kept.size() < MaxKept; ++it) kept.insert(it->Id);
  for (const BackupEntry& e : all) {
    if (kept.count(e.Id) != 0) continue;
    std::error_code ec;
    if (fs::symlink_status(e.Path, ec).type() != fs::file_type::regular) continue;  // changed since it was listed
    fs::remove(e.Path, ec);
    if (ec) Log("Backups: could not remove the old backup " + e.Path.string() + ": " + ec.message());
  }
}

std::string ReplaceSave(const std::filesystem::path& savePath, const std::vector<uint8_t>& newSave, BackupKind kind,
                        std::string_view keepId, SaveBackups::LogSink log) {
  // A bare file name has no parent path, so the current folder is used for both the save and its
  // backups.
  const fs::path folder = savePath.has_parent_path() ? savePath.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw Engine::PlatformError("cannot create the folder " + folder.string() + ": " + ec.message());
  std::string keptId;
  const fs::file_status status = fs::symlink_status(savePath, ec);
  // Only a save known to be missing skips the backup. If its status cannot be read, the code still
  // tries to read the file rather than overwrite it unseen.
  if (status.type() != fs::file_type::not_found) {
    std::vector<uint8_t> current;
    try {
      current = ReadSaveBytes(savePath);
    } catch (const std::exception& e) {
      throw Engine::PlatformError("cannot keep the current save " + savePath.string() + " as a backup: " + e.what());
    }
    // Make() prunes too, which is why keepId is passed on: the backup being restored may be old
    // enough to be dropped. If Make() throws, the write below is not reached.
    keptId = SaveBackups(folder, std::move(log)).Make(kind, current, keepId);
  }
  Engine::WriteFileDurably(savePath, newSave);
  return keptId;
}

}  // namespace Vendrisk
