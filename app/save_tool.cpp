// deepveins-save: looks inside a save file of the game, carries it as text, keeps and restores backups.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Culture.h"
#include "engine/FolderLock.h"
#include "game/core/GameDataJson.h"
#include "game/core/GameIdentity.h"
#include "game/core/SaveBackups.h"
#include "game/core/SaveFormat.h"
#include "game/core/SaveStorage.h"
#include "game/core/SaveText.h"
#include "game/format/FormatNumbers.h"

namespace {

namespace fs = std::filesystem;

// Goes to standard output for --help and to standard error with exit status 2 for bad usage. The
// exit statuses, lock behaviour and file names it promises are carried out below, so a change
// there needs the same change here.
constexpr const char* Usage =
    "usage: deepveins-save dump FILE              print the saved record as JSON\n"
    "       deepveins-save check FILE             say whether FILE loads as a save, and why not\n"
    "       deepveins-save export SAVE            print the save as one line of text\n"
    "       deepveins-save import TEXT-FILE SAVE  replace SAVE with the save in TEXT-FILE (- reads standard input);\n"
    "                                             the replaced save is kept as a backup\n"
    "       deepveins-save backups DIR            list the backups of the data folder DIR\n"
    "       deepveins-save restore DIR ID         make backup ID the save of DIR; the current save is kept as a backup\n"
    "       deepveins-save --help | --version\n"
    "exit status: 0 done (check: the file loads), 1 it does not load, was refused (nothing changed) or its output\n"
    "             could not be written, 2 bad usage\n"
    "files: DIR is the game's data folder (deepveins --data-dir, else $XDG_DATA_HOME/deepveins, else\n"
    "       ~/.local/share/deepveins): DIR/DataGame.data the save, DIR/backups/ its backups, DIR/deepveins.lock\n"
    "       held while a game plays there (import and restore refuse then); an export is the save as one line\n"
    "       of text, DV1:<base64 of its bytes>:<CRC-32>\n"
    "environment: none read; every file is named on the command line\n";

// A text file of an export is one line of a few hundred kilobytes; anything near this is not one.
constexpr std::size_t MaxTextBytes = 128u * 1024 * 1024;

// A refusal whose text is meant for the user. main catches it as std::exception and wraps it
// between "deepveins-save: " and "; nothing changed", so messages are fragments without a final
// stop, and after the save has been replaced it would be the wrong thing to throw.
class Refused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The record in `path`, read as the game reads a save (a regular file only, never waiting on a
// pipe or device, at most the size of a save); throws with the reason when there is none.
// `whole`: refused as an import would be (bytes after the stream's end, too many miners).
GameData Load(const std::string& path, bool whole) {
  const std::vector<uint8_t> bytes = Vendrisk::ReadSaveBytes(path);
  // The strict path gathers no notes: what the lenient path would accept with a remark ends here
  // as an exception.
  if (whole) return Vendrisk::DeserializeWholeSave(bytes);
  std::vector<std::string> notes;
  GameData game = Vendrisk::DeserializeGameData(bytes, &notes);
  // Notes go to standard error, so the JSON that dump prints on standard output can still be piped
  // into another program.
  for (const std::string& note : notes) std::cerr << "deepveins-save: " << path << ": " << note << '\n';
  return game;
}

// All of `fd` up to MaxTextBytes; more is refused (a device without end, a file far too large).
std::string ReadText(int fd, const std::string& name) {
  std::string text;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // A signal can interrupt the read before a byte arrives; that is no failure, so the read is
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Refused(name + ": cannot read the text: " + std::strerror(errno));
    if (n == 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
    // Checked after the append, so the text can pass the limit by at most one 65536-byte chunk
    // before it is refused. Exactly 134217728 bytes still pass.
    if (text.size() > MaxTextBytes) throw Refused(name + ": the text is far too long for a save");
  }
}

// The text in a file: a regular file only, opened without waiting on a pipe or device.
std::string ReadTextFile(const std::string& path) {
  // Without O_NONBLOCK, opening a named pipe that has no writer would hang here, before the file
  // type can be looked at. O_NOCTTY keeps a terminal device from becoming the controlling
  // terminal.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw Refused(path + ": cannot open the file: " + std::strerror(errno));
  struct stat st {};
  // The open descriptor is examined, not the path, so the file checked is the file read even if
  // the path is replaced in between.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Refused(path + (S_ISDIR(st.st_mode)    ? ": a directory, not a file"
                          : S_ISFIFO(st.st_mode) ? ": a named pipe, not a file"
                          : S_ISSOCK(st.st_mode) ? ": a socket, not a file"
                                                 : ": a device, not a file"));
  }
  // The descriptor is a plain int with no owner, so it has to be closed on both ways out: after
  // the read, and before the exception travels on.
  try {
    std::string text = ReadText(fd, path);
    ::close(fd);
    return text;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

// Writes all of `text` to standard output; throws with the system's reason when it cannot
// (a full disk, a closed output), so that a failed export never exits 0.
void WriteOut(const std::string& text) {
  std::size_t done = 0;
  // write may take only part of the text, so each round continues from done. With 100000 bytes and
  // a first write of 65536, the second round offers the remaining 34464.
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, so it gets its own wording; treating it as an error also
    // keeps the loop from spinning without progress.
    if (n <= 0) throw Refused(std::string("cannot write to standard output: ") + (n == 0 ? "nothing written" : std::strerror(errno)));
    done += static_cast<std::size_t>(n);
  }
}

// Holds the data folder as a running game does, so that no game plays on while its save is
// replaced; kept until `lock` goes. Refuses when a game holds it.
void HoldFolder(Engine::FolderLock& lock, const fs::path& folder) {
  std::string reason;
  // Only Held returns. Both other results throw, so a caller that gets past this call has the
  // folder.
  switch (lock.Acquire(folder, &reason)) {
    case Engine::FolderLock::Result::Held: return;
    case Engine::FolderLock::Result::InUse: throw Refused("a game is running on " + folder.string() + "; quit it first");
    case Engine::FolderLock::Result::Failed: throw Refused("cannot lock " + folder.string() + ": " + reason);
  }
}

// A bare file name has no parent path and means the current folder: "DataGame.data" gives ".",
// "saves/DataGame.data" gives "saves".
fs::path FolderOf(const fs::path& savePath) { return savePath.has_parent_path() ? savePath.parent_path() : fs::path("."); }

// Handed to SaveBackups and ReplaceSave as their log callback; standard error keeps these lines
// out of the listing.
void Logged(const std::string& line) { std::cerr << "deepveins-save: " << line << '\n'; }

int Export(const std::string& savePath) {
  std::vector<uint8_t> bytes;
  try {
    bytes = Vendrisk::ReadSaveBytes(savePath);
    // Only the check matters and the record is dropped: the export carries the bytes as they were
    // read, not a newly serialised copy.
    Vendrisk::DeserializeWholeSave(bytes);
  } catch (const std::exception& e) {
    throw Refused(savePath + ": does not load: " + e.what());
  }
  WriteOut(Vendrisk::EncodeSaveText(bytes) + '\n');
  return 0;
}

int Import(const std::string& textPath, const std::string& savePath) {
  // The text is read and decoded before the folder is created or locked, so a bad text is refused
  // with the disk untouched.
  const std::string text = textPath == "-" ? ReadText(STDIN_FILENO, "standard input") : ReadTextFile(textPath);
  std::vector<uint8_t> bytes;
  try {
    bytes = Vendrisk::DecodeSaveText(text);
  } catch (const std::exception& e) {
    throw Refused(std::string(textPath == "-" ? "standard input" : textPath) + ": " + e.what());
  }
  const fs::path folder = FolderOf(savePath);
  std::error_code ec;
  // The save may be going into a folder that does not exist yet. This must come before the lock,
  // whose file lies in that folder.
  fs::create_directories(folder, ec);
  Engine::FolderLock lock(Vendrisk::GameIdentity().lockFile);
  HoldFolder(lock, folder);
  // Must run while the lock is held. The result is the id of the backup made of the old save, or
  // empty, in which case the message below leaves it out.
  const std::string kept = Vendrisk::ReplaceSave(savePath, bytes, Vendrisk::BackupKind::Import, {}, Logged);
  lock.Release();
  // The miners are counted from the bytes in memory, so the lock is no longer needed and the file
  // is not read again.
  const GameData game = Vendrisk::DeserializeGameData(bytes);
  std::cout << savePath << ": imported (" << game.Miners.size() << " miners)";
  if (!kept.empty()) std::cout << "; the save it replaced is backup " << kept;
  std::cout << '\n';
  return 0;
}

int ListBackups(const std::string& dir) {
  Vendrisk::SaveBackups backups(dir, Logged);
  const std::vector<Vendrisk::BackupEntry> all = backups.List();
  if (all.empty()) {
    std::cout << "no backups in " << backups.Folder().string() << '\n';
    return 0;
  }
  // The column widths here must match those of the rows printed below.
  std::printf("%-30s  %-23s  %-9s  %-28s  %s\n", "id", "time", "kind", "gold", "ascensions");
  for (const Vendrisk::BackupEntry& e : all) {
    std::string gold;
    std::string ascensions;
    // Each backup is loaded in full to show its gold and ascensions. One that fails is listed as
    // "damaged" with an empty last column, its reason goes to standard error, and the listing
    // carries on.
    try {
      const GameData g = Vendrisk::DeserializeGameData(Vendrisk::ReadSaveBytes(e.Path));
      gold = Vendrisk::FormatNumbers::GetNumberWithText(g.GoldGems);
      char count[32];
      std::snprintf(count, sizeof count, "%.0f", g.RedGemNumberRestart);
      ascensions = count;
    } catch (const std::exception& ex) {
      gold = "damaged";
      Logged(e.Path.string() + ": does not load: " + ex.what());
    }
    // The temporary string around the kind's name lives until printf returns, so its c_str() stays
    // valid for the call.
    std::printf("%-30s  %-23s  %-9s  %-28s  %s\n", e.Id.c_str(), e.Time.c_str(), std::string(Vendrisk::BackupKindName(e.Kind)).c_str(),
                gold.c_str(), ascensions.c_str());
  }
  return 0;
}

int Restore(const std::string& dir, const std::string& idOrName) {
  // The id as listed, or the backup's file name.
  const bool fileName = idOrName.size() > 5 && idOrName.compare(idOrName.size() - 5, 5, ".data") == 0;
  // "abc.data" becomes "abc". A bare ".data" is exactly 5 characters, fails the size test and is
  // looked up as it stands.
  const std::string id = fileName ? idOrName.substr(0, idOrName.size() - 5) : idOrName;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw Refused(dir + ": not a data folder");
  Vendrisk::SaveBackups backups(dir, Logged);
  const std::optional<Vendrisk::BackupEntry> entry = backups.Find(id);
  if (!entry) throw Refused("no backup " + id + " in " + backups.Folder().string() + " (deepveins-save backups " + dir + " lists them)");
  std::vector<uint8_t> bytes;
  try {
    // The backup is read and checked in full before the lock is taken. From here on its bytes are
    // in memory, so the restore no longer depends on the backup file.
    bytes = Vendrisk::ReadSaveBytes(entry->Path);
    Vendrisk::DeserializeWholeSave(bytes);
  } catch (const std::exception& e) {
    throw Refused("backup " + id + " is damaged: " + e.what());
  }
  Engine::FolderLock lock(Vendrisk::GameIdentity().lockFile);
  HoldFolder(lock, dir);
  const fs::path savePath = fs::path(dir) / "DataGame.data";
  // The same replacement as in Import, but marked as Restore and given the id the save came from.
  const std::string kept = Vendrisk::ReplaceSave(savePath, bytes, Vendrisk::BackupKind::Restore, id, Logged);
  lock.Release();
  std::cout << savePath.string() << ": restored from backup " << id;
  if (!kept.empty()) std::cout << "; the save it replaced is backup " << kept;
  std::cout << '\n';
  return 0;
}

// Serves dump and check. For check, a file that does not load is an answer, so it goes to standard
// output with status 1; for dump it is an error, and standard output stays empty. Exceptions are
// caught here, so main's "nothing changed" is not added.
int Inspect(const std::string& command, const std::string& path) {
  std::string said;
  int status = 0;
  try {
    const GameData game = Load(path, command == "check");
    said = command == "dump" ? Vendrisk::GameDataToJson(game).dump(2) + '\n' : path + ": loads (" + std::to_string(game.Miners.size()) + " miners)\n";
  } catch (const std::exception& e) {
    if (command != "check") {
      std::cerr << "deepveins-save: " << path << ": " << e.what() << '\n';
      return 1;
    }
    said = path + ": does not load: " + e.what() + '\n';
    status = 1;
  }
  try {
    WriteOut(said);
  } catch (const std::exception& e) {
    std::cerr << "deepveins-save: " << e.what() << '\n';
    return 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << Usage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "deepveins-save " << Vendrisk::GameIdentity().version << '\n';
    return 0;
  }
  const std::string command = args.empty() ? "" : args[0];
  const bool oneArg = command == "dump" || command == "check" || command == "export" || command == "backups";
  const bool twoArgs = command == "import" || command == "restore";
  // The count must match exactly: "dump a b" or "import a" prints the usage, as does an unknown
  // command or none.
  if (!((oneArg && args.size() == 2) || (twoArgs && args.size() == 3))) {
    std::cerr << Usage;
    return 2;
  }
  if (command == "dump" || command == "check") return Inspect(command, args[1]);
  // Both arguments are null, so no environment value is passed in, in keeping with the usage's
  // "environment: none read".
  Engine::Culture::SetCurrent(Engine::Culture::FromEnvironment(nullptr, nullptr));
  int status = 0;
  try {
    if (command == "export") {
      status = Export(args[1]);
    } else if (command == "import") {
      status = Import(args[1], args[2]);
    } else if (command == "backups") {
      status = ListBackups(args[1]);
    } else {
      // Only restore can arrive here, since the usage check above has turned away every other
      // command.
      status = Restore(args[1], args[2]);
    }
  } catch (const std::exception& e) {
    std::cerr << "deepveins-save: " << e.what() << "; nothing changed\n";
    return 1;
  }
  // What was said must have reached the output (a full disk, a closed output say otherwise).
  std::cout.flush();
  // Earlier printf failures are caught too, because the stream's error flag stays set. An import
  // or restore has already replaced the save by now, so status 1 here reports lost output, not an
  // undone change.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout) {
    std::cerr << "deepveins-save: cannot write to standard output: " << std::strerror(errno) << '\n';
    return 1;
  }
  return status;
}
