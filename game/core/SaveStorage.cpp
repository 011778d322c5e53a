#include "game/core/SaveStorage.h"

#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Error.h"
#include "engine/UtcTime.h"
#include "game/core/SaveFormat.h"

namespace Vendrisk {
namespace {

namespace fs = std::filesystem;

// A save is about forty bytes per miner; anything this large is not one.
constexpr off_t MaxSaveBytes = 64 * 1024 * 1024;

std::string Reason() { return std::strerror(errno); }

bool Exists(const fs::path& p) {
  std::error_code ec;
  const fs::file_status s = fs::symlink_status(p, ec);
  return s.type() != fs::file_type::not_found && s.type() != fs::file_type::none;
}

// A file that could not be opened or read (its content is unknown, so it is not damaged).
class Unreadable : public Engine::PlatformError {
 public:
  using PlatformError::PlatformError;
};

// Opens a file for reading without blocking on a special file and without taking a terminal,
// and checks that it is a regular file. Throws Unreadable.
int OpenRegular(const fs::path& path, struct stat& st) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw Unreadable("cannot open: " + Reason());
  if (::fstat(fd, &st) != 0) {
    const std::string why = Reason();
    ::close(fd);
    throw Unreadable("cannot inspect: " + why);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Unreadable(S_ISDIR(st.st_mode)    ? "a directory, not a file"
                     : S_ISFIFO(st.st_mode) ? "a named pipe, not a file"
                     : S_ISSOCK(st.st_mode) ? "a socket, not a file"
                                            : "a device, not a file");
  }
  return fd;
}

std::vector<uint8_t> ReadWhole(const fs::path& path) {
  struct stat st {};
  const int fd = OpenRegular(path, st);
  if (st.st_size > MaxSaveBytes) {
    ::close(fd);
    throw Engine::PlatformError("too large for a save (" + std::to_string(st.st_size) + " bytes)");
  }
  std::vector<uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string why = Reason();
      ::close(fd);
      throw Unreadable("cannot read: " + why);
    }
    if (n == 0) break;  // shrank while reading: parse what is there
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  ::close(fd);
  return bytes;
}

// Why `path` cannot be read, or "" when it can (or is gone).
std::string UnreadableReason(const fs::path& path) {
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return "";
  try {
    struct stat st {};
    ::close(OpenRegular(path, st));
    return "";
  } catch (const Unreadable& e) {
    return e.what();
  }
}

// Creates a temporary file of ours beside the save: a new name each time, created exclusively
// and never through a symlink, so neither another file put there nor one left by an earlier
// run can take its place. Returns its descriptor and sets `temp`.
int CreateTemp(const fs::path& prefix, unsigned& counter, fs::path& temp) {
  for (int attempt = 0;; ++attempt) {
    temp = prefix.string() + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt >= 100) throw Engine::PlatformError("cannot create " + temp.string() + ": " + Reason());
  }
}

// Writes `bytes` to a new temporary file, flushes it, renames it over `target` and flushes the folder.
void WriteDurably(const fs::path& folder, const fs::path& tempPrefix, unsigned& counter, const fs::path& target,
                  const std::vector<uint8_t>& bytes) {
  fs::path temp;
  const int fd = CreateTemp(tempPrefix, counter, temp);
  auto fail = [&](const std::string& what, int openFd) {
    const std::string why = Reason();
    if (openFd >= 0) ::close(openFd);
    ::unlink(temp.c_str());
    throw Engine::PlatformError(what + ": " + why);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      fail("cannot write " + temp.string(), fd);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) fail("cannot flush " + temp.string(), fd);
  if (::close(fd) != 0) fail("cannot close " + temp.string(), -1);
  if (::rename(temp.c_str(), target.c_str()) != 0) fail("cannot replace " + target.string(), -1);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) throw Engine::PlatformError("cannot open folder " + folder.string() + " to flush it: " + Reason());
  if (::fsync(dir) != 0) {
    const std::string why = Reason();
    ::close(dir);
    throw Engine::PlatformError("cannot flush folder " + folder.string() + ": " + why);
  }
  ::close(dir);
}

std::string UtcStamp() { return Engine::UtcStamp(Engine::NowUtcMillis(), Engine::UtcStyle::Compact); }

std::filesystem::path WithoutTrailingSeparators(std::filesystem::path p) {
  std::string text = p.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

void WriteFileDurably(const std::filesystem::path& target, const std::vector<uint8_t>& bytes) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  thread_local unsigned counter = 0;  // a name already taken is skipped by CreateTemp
  WriteDurably(folder, target.string() + ".tmp-", counter, target, bytes);
}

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
    if (::unlink(it->path().c_str()) == 0) {
      Log("Removed the leftover temporary file " + it->path().string());
    } else {
      Log("Could not remove the leftover temporary file " + it->path().string() + ": " + Reason());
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
  } catch (const Unreadable& e) {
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
  if (::rename(path.c_str(), kept.c_str()) != 0) {
    throw Engine::PlatformError("not saving over " + path.string() + ", which could not be kept as " + kept.string() + ": " + Reason());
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
  if (::rename(path.c_str(), aside.c_str()) == 0) {
    Log("Save file " + path.string() + " is unusable (" + reason + "); kept it as " + aside.string() +
        " and started a new game");
  } else {
    Log("Save file " + path.string() + " is unusable (" + reason + "); could not move it aside (" + Reason() +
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
  WriteDurably(folder, tempPrefix, tempCounter, savePath, bytes);
  onDisk = bytes;
  ++saveCount;
}

}  // namespace Vendrisk
