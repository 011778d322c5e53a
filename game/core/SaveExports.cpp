/*
 * Writes save texts into an exports folder under time-stamped names, finds the newest text there
 * and reads one back. Writing and searching both go through NotAFolder first, so a link or a plain
 * file in the folder's place raises an error before anything in it is touched. The only state is
 * the folder path, and each call looks at the disk afresh. A caller passes the path from Newest on
 * to Read, which caps the size.
 */
#include "game/core/SaveExports.h"

#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "engine/Error.h"
#include "engine/Files.h"
#include "engine/UtcTime.h"

namespace Vendrisk {

namespace fs = std::filesystem;

SaveExports::SaveExports(const fs::path& dataFolder) : folder(dataFolder / "exports") {}

std::string SaveExports::NotAFolder() const {
  std::error_code ec;
  const fs::file_type type = fs::symlink_status(folder, ec).type();
  // A missing folder passes as well, since Write creates it and Newest returns before asking. A
  // status that cannot be read counts as not a folder.
  if (type == fs::file_type::not_found || type == fs::file_type::directory) return "";
  return "the exports folder " + folder.string() + (type == fs::file_type::symlink ? " is a symbolic link" : " is not a folder");
}

fs::path SaveExports::Write(const std::string& text) const {
  if (const std::string why = NotAFolder(); !why.empty()) throw Engine::PlatformError(why);
  std::error_code ec;
  fs::create_directory(folder, ec);
  if (ec) throw Engine::PlatformError("cannot create the exports folder " + folder.string() + ": " + ec.message());
  // A name taken (two exports in one millisecond) moves to the next millisecond, so that the
  // names still sort in the order they were written.
  auto name = [this](int64_t millis) {
    return folder / ("deepveins-" + Engine::UtcStamp(millis, Engine::UtcStyle::CompactMillis) + ".txt");
  };
  int64_t millis = Engine::NowUtcMillis();
  while (fs::symlink_status(name(millis), ec).type() != fs::file_type::not_found) ++millis;
  const fs::path file = name(millis);
  Engine::WriteFileDurably(file, text + "\n");
  return file;
}

std::optional<fs::path> SaveExports::Newest() const {
  std::error_code ec;
  if (fs::symlink_status(folder, ec).type() == fs::file_type::not_found) return std::nullopt;
  if (const std::string why = NotAFolder(); !why.empty()) throw Engine::PlatformError(why);
  fs::directory_iterator it(folder, ec);
  if (ec) throw Engine::PlatformError("cannot read the exports folder " + folder.string() + ": " + ec.message());
  std::optional<fs::path> newest;
  fs::file_time_type newestTime{};
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) throw Engine::PlatformError("cannot read the exports folder " + folder.string() + ": " + ec.message());
    // Only files of the player's: a folder, a pipe or a link by such a name is left alone.
    std::error_code typeError;
    if (it->path().extension() != ".txt" || it->symlink_status(typeError).type() != fs::file_type::regular) continue;
    const fs::file_time_type time = it->last_write_time(typeError);
    if (typeError) continue;
    // On equal times the greater path wins, which among stamped names is the later stamp: one
    // ending in 01.251Z beats 01.250Z.
    if (!newest || time > newestTime || (time == newestTime && it->path() > *newest)) {
      newest = it->path();
      newestTime = time;
    }
  }
  return newest;
}

std::string SaveExports::Read(const fs::path& file) { return Engine::ReadRegularFile(file, MaxTextBytes); }

std::string SaveExports::ShownFolder() const {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home != '/') return folder.string();
  const fs::path base = fs::path(home).lexically_normal();
  // With HOME at /home/u, /home/u/game/exports gives game/exports and is shown as ~/game/exports.
  // A folder at /data/exports gives ../../data/exports, whose leading ".." means outside HOME, so
  // the full path is shown.
  const fs::path relative = folder.lexically_normal().lexically_relative(base);
  if (relative.empty() || *relative.begin() == "..") return folder.string();
  return "~/" + relative.string();
}

}  // namespace Vendrisk
