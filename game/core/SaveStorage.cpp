#include "game/core/SaveStorage.h"

#include <system_error>
#include <vector>

#include "engine/Error.h"
#include "engine/Files.h"
#include "engine/UtcTime.h"
#include "game/core/SaveFormat.h"

namespace Vendrisk {
namespace {

namespace fs = std::filesystem;

// A save is about forty bytes per miner; anything this large is not one.
constexpr std::size_t MaxSaveBytes = 64 * 1024 * 1024;

bool Exists(const fs::path& p) {
  std::error_code ec;
  const fs::file_status s = fs::symlink_status(p, ec);
  return s.type() != fs::file_type::not_found && s.type() != fs::file_type::none;
}

// Throws Engine::FileUnreadable when the file could not be opened or read (its content is
// unknown, so it is not damaged), Engine::PlatformError when it is too large for a save.
std::vector<uint8_t> ReadWhole(const fs::path& path) {
  std::string bytes;
  try {
    bytes = Engine::ReadRegularFile(path, MaxSaveBytes);
  } catch (const Engine::FileTooLarge& e) {
    throw Engine::PlatformError("too large for a save (" + std::to_string(e.Size()) + " bytes)");
  }
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Why `path` cannot be read, or "" when it can (or is gone).
std::string UnreadableReason(const fs::path& path) {
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return "";
  try {
    Engine::CheckRegularFile(path);
    return "";
  } catch (const Engine::FileUnreadable& e) {
    return e.what();
  }
}

std::string UtcStamp() { return Engine::UtcStamp(Engine::NowUtcMillis(), Engine::UtcStyle::Compact); }

std::filesystem::path WithoutTrailingSeparators(std::filesystem::path p) {
  std::string text = p.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

std::vector<uint8_t> ReadSaveBytes(const std::filesystem::path& path) { return ReadWhole(path); }

SaveStorage::SaveStorage(std::filesystem::path dataFolder, LogSink logSink)
    : folder(WithoutTrailingSeparators(std::move(dataFolder))),
      savePath(folder / "DataGame.data"),
      legacyPath(folder.string() + ".data"),
      tempPrefix(folder / "DataGame.data.tmp-"),
      log(std::move(logSink)) {}

void SaveStorage::Log(const std::string& line) const {
  if (log) log(line);
}

void SaveStorage::ClearLeftoverTemps() {
  // Only this game writes these names, and it holds the folder: anything by that name is left
  // over from a run that was killed mid-save. Folders by that name are not ours to remove and
  // are simply never used.
  const std::string prefix = tempPrefix.filename().string();
  const std::string old = "DataGame.data.tmp";  // the single name of earlier builds
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0 && name != old) continue;
    std::error_code typeError;
    if (it->symlink_status(typeError).type() == fs::file_type::directory) continue;
    std::error_code removeError;
    if (fs::remove(it->path(), removeError)) {
      Log("Removed the leftover temporary file " + it->path().string());
    } else {
      if (!removeError) removeError = std::make_error_code(std::errc::no_such_file_or_directory);
      Log("Could not remove the leftover temporary file " + it->path().string() + ": " + removeError.message());
    }
  }
}

GameData SaveStorage::Load() {
  ClearLeftoverTemps();
  try {
    const bool saveExists = Exists(savePath);
    if (!saveExists && Exists(legacyPath)) {
      std::string reason;
      bool unreadable = false;
      if (std::optional<GameData> game = TryRead(legacyPath, reason, unreadable)) {
        if (game->Miners.size() > MaxMiners) {
          Log("Save file " + legacyPath.string() + ": " + UnplayableReason(*game) + "; playing its first " + std::to_string(MaxMiners) +
              " (the file stays as it is)");
          CutMiners(*game);
        }
        Repair(*game, legacyPath);
        Log("Moved the legacy save " + legacyPath.string() + " to " + savePath.string());
        SaveOrLog(*game);
        return std::move(*game);
      }
      if (unreadable) return HoldBack(legacyPath, reason);
      SetAside(legacyPath, reason);
    } else if (saveExists) {
      std::string reason;
      bool unreadable = false;
      std::vector<uint8_t> bytes;
      if (std::optional<GameData> game = TryRead(savePath, reason, unreadable, &bytes)) {
        if (game->Miners.size() > MaxMiners) return PlayCut(std::move(*game));
        Repair(*game, savePath);
        onDisk = std::move(bytes);
        return std::move(*game);
      }
      if (unreadable) return HoldBack(savePath, reason);
      SetAside(savePath, reason);
    }
  } catch (const std::exception& e) {
    Log(std::string("Could not load the save: ") + e.what() + "; starting a new game");
  }
  GameData fresh;
  SaveOrLog(fresh);
  return fresh;
}

std::optional<GameData> SaveStorage::TryRead(const std::filesystem::path& path, std::string& reason, bool& unreadable,
                                             std::vector<uint8_t>* bytes) const {
  try {
    std::vector<std::string> notes;
    std::vector<uint8_t> whole = ReadWhole(path);
    GameData game = DeserializeGameData(whole, &notes);
    if (bytes != nullptr) *bytes = std::move(whole);
    for (const std::string& note : notes) Log("Save file " + path.string() + ": " + note);
    return game;
  } catch (const Engine::FileUnreadable& e) {
    reason = e.what();
    unreadable = true;
    return std::nullopt;
  } catch (const std::exception& e) {
    reason = e.what();
    return std::nullopt;
  }
}

GameData SaveStorage::HoldBack(const std::filesystem::path& path, const std::string& reason) {
  // Its content is unknown, not damaged: it keeps its place and nothing is saved over it (the
  // save file would take the legacy file's place just as well), so that the player can make
  // it readable and lose nothing.
  heldBack = path;
  Log("Save file " + path.string() + " cannot be read (" + reason +
      "); playing a new game without saving over it until it can be read");
  return GameData();
}

fs::path SaveStorage::KeepAside(const std::filesystem::path& path) const {
  const std::string base = savePath.string() + ".kept-" + UtcStamp();
  fs::path kept = base;
  for (int i = 1; Exists(kept); ++i) kept = base + "-" + std::to_string(i);
  std::error_code ec;
  fs::rename(path, kept, ec);
  if (ec) {
    throw Engine::PlatformError("not saving over " + path.string() + ", which could not be kept as " + kept.string() + ": " + ec.message());
  }
  return kept;
}

void SaveStorage::CheckHeldBack() {
  if (heldBack.empty()) return;
  const std::string reason = UnreadableReason(heldBack);
  if (!reason.empty()) {
    throw Engine::PlatformError("not saving over " + heldBack.string() + ", which cannot be read (" + reason + ")");
  }
  // Readable again while this run played on: keep it beside, then saves go on.
  if (Exists(heldBack)) {
    const fs::path kept = KeepAside(heldBack);
    Log("Save file " + heldBack.string() + " can be read again; kept it as " + kept.string() + " before saving this game");
  }
  heldBack.clear();
}

void SaveStorage::CutMiners(GameData& game) {
  std::vector<GameData::Miner> first(game.Miners.begin(), game.Miners.begin() + static_cast<std::ptrdiff_t>(MaxMiners));
  int32_t capacity = 4;  // as the list would have grown to hold them
  while (static_cast<std::size_t>(capacity) < MaxMiners) capacity *= 2;
  game.Miners.Restore(std::move(first), capacity, game.Miners.Version());
}

GameData SaveStorage::PlayCut(GameData game) {
  // The whole record stays on disk beside the save: the cut is never the only copy.
  const std::string why = UnplayableReason(game);
  CutMiners(game);
  Repair(game, savePath);
  try {
    const fs::path kept = KeepAside(savePath);
    Log("Save file " + savePath.string() + ": " + why + "; kept it as " + kept.string() + " and playing its first " +
        std::to_string(MaxMiners));
  } catch (const std::exception& e) {
    heldBack = savePath;
    Log("Save file " + savePath.string() + ": " + why + "; playing its first " + std::to_string(MaxMiners) + ", " + e.what());
    return game;
  }
  SaveOrLog(game);
  return game;
}

void SaveStorage::SetAside(const std::filesystem::path& path, const std::string& reason) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string base = savePath.string() + ".damaged-" + UtcStamp();
  fs::path aside = base;
  for (int i = 1; Exists(aside); ++i) aside = base + "-" + std::to_string(i);
  fs::rename(path, aside, ec);
  if (!ec) {
    Log("Save file " + path.string() + " is unusable (" + reason + "); kept it as " + aside.string() +
        " and started a new game");
  } else {
    Log("Save file " + path.string() + " is unusable (" + reason + "); could not move it aside (" + ec.message() +
        ") and started a new game");
  }
}

void RepairMinerRecords(GameData& game, const std::string& from, const std::function<void(const std::string&)>& log) {
  auto Log = [&log](const std::string& line) {
    if (log) log(line);
  };
  const std::size_t count = game.Miners.size();
  // Ids in any order are fine (miners are found by id); only missing, repeated or odd ids are
  // renumbered, so that every miner has a record and every record a miner.
  std::vector<bool> seen(count, false);
  bool idsComplete = true;
  for (std::size_t i = 0; i < count && idsComplete; ++i) {
    const double id = game.Miners[i].Id;
    const bool whole = id >= 0 && id < static_cast<double>(count) && id == static_cast<double>(static_cast<std::size_t>(id));
    if (!whole || seen[static_cast<std::size_t>(id)]) {
      idsComplete = false;
    } else {
      seen[static_cast<std::size_t>(id)] = true;
    }
  }
  if (!idsComplete) {
    for (std::size_t i = 0; i < count; ++i) game.Miners[i].Id = static_cast<double>(i);
    Log("Save file " + from + ": miner ids were not 0 to " + std::to_string(count - 1) +
        " each once; renumbered them to their list positions");
  }
  if (game.HiredMiners != static_cast<int32_t>(count)) {
    Log("Save file " + from + ": HiredMiners was " + std::to_string(game.HiredMiners) + " for " +
        std::to_string(count) + " miner records; set it to " + std::to_string(count));
    game.HiredMiners = static_cast<int32_t>(count);
  }
}

void SaveStorage::Repair(GameData& game, const std::filesystem::path& from) { RepairMinerRecords(game, from.string(), log); }

void SaveStorage::SaveOrLog(const GameData& game) {
  try {
    Save(game);
  } catch (const std::exception& e) {
    Log(std::string("Could not save the game record: ") + e.what());
  }
}

void SaveStorage::Save(const GameData& game) {
  SerializeGameData(game, buffer);
  SaveBytes(buffer);
}

void SaveStorage::SaveIfChanged(const GameData& game) {
  SerializeGameData(game, buffer);
  // The file already holds exactly this record, written or read in this same frame: nothing to
  // write, and the save is as complete as a written one.
  if (buffer == onDisk && heldBack.empty()) {
    ++saveCount;
    return;
  }
  SaveBytes(buffer);
}

void SaveStorage::SaveBytes(const std::vector<uint8_t>& bytes) {
  CheckHeldBack();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw Engine::PlatformError("cannot create the data folder " + folder.string() + ": " + ec.message());
  onDisk.clear();  // unknown until the write has gone through
  Engine::WriteFileDurably(savePath, bytes, tempCounter);
  onDisk = bytes;
  ++saveCount;
}

}  // namespace Vendrisk
