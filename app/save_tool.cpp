// deepveins-save: looks inside a save file of the game, carries it as text, keeps and restores backups.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Culture.h"
#include "engine/FolderLock.h"
#include "game/core/GameDataJson.h"
#include "game/core/SaveBackups.h"
#include "game/core/SaveFormat.h"
#include "game/core/SaveStorage.h"
#include "game/core/SaveText.h"
#include "game/format/FormatNumbers.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* Usage =
    "usage: deepveins-save dump FILE              print the saved record as JSON\n"
    "       deepveins-save check FILE             say whether FILE loads as a save, and why not\n"
    "       deepveins-save export SAVE            print the save as one line of text\n"
    "       deepveins-save import TEXT-FILE SAVE  replace SAVE with the save in TEXT-FILE (- reads standard input);\n"
    "                                             the replaced save is kept as a backup\n"
    "       deepveins-save backups DIR            list the backups of the data folder DIR\n"
    "       deepveins-save restore DIR ID         make backup ID the save of DIR; the current save is kept as a backup\n"
    "       deepveins-save --help | --version\n"
    "exit status: 0 done (check: the file loads), 1 it does not load or was refused (nothing changed), 2 bad usage\n";

// A text file of an export is one line of a few hundred kilobytes; anything near this is not one.
constexpr std::size_t MaxTextBytes = 128u * 1024 * 1024;

class Refused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The record in `path`; throws with the reason when there is none.
GameData Load(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw std::runtime_error("a directory, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the file");
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) throw std::runtime_error("cannot read the file");
  return Vendrisk::DeserializeGameData(bytes);
}

std::string ReadText(std::istream& in) {
  std::string text;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > MaxTextBytes) throw Refused("the text is far too long for a save");
  }
  if (in.bad()) throw Refused("cannot read the text");
  return text;
}

// Holds the data folder as a running game does, so that no game plays on while its save is
// replaced; kept until `lock` goes. Refuses when a game holds it.
void HoldFolder(Engine::FolderLock& lock, const fs::path& folder) {
  std::string reason;
  switch (lock.Acquire(folder, &reason)) {
    case Engine::FolderLock::Result::Held: return;
    case Engine::FolderLock::Result::InUse: throw Refused("a game is running on " + folder.string() + "; quit it first");
    case Engine::FolderLock::Result::Failed: throw Refused("cannot lock " + folder.string() + ": " + reason);
  }
}

fs::path FolderOf(const fs::path& savePath) { return savePath.has_parent_path() ? savePath.parent_path() : fs::path("."); }

void Logged(const std::string& line) { std::cerr << "deepveins-save: " << line << '\n'; }

int Export(const std::string& savePath) {
  std::vector<uint8_t> bytes;
  try {
    bytes = Vendrisk::ReadSaveBytes(savePath);
    Vendrisk::DeserializeGameData(bytes);
  } catch (const std::exception& e) {
    throw Refused(savePath + ": does not load: " + e.what());
  }
  std::cout << Vendrisk::EncodeSaveText(bytes) << '\n';
  return 0;
}

int Import(const std::string& textPath, const std::string& savePath) {
  std::string text;
  if (textPath == "-") {
    text = ReadText(std::cin);
  } else {
    std::error_code ec;
    if (fs::is_directory(textPath, ec)) throw Refused(textPath + ": a directory, not a file");
    std::ifstream in(textPath, std::ios::binary);
    if (!in) throw Refused(textPath + ": cannot open the file");
    text = ReadText(in);
  }
  std::vector<uint8_t> bytes;
  try {
    bytes = Vendrisk::DecodeSaveText(text);
  } catch (const std::exception& e) {
    throw Refused(std::string(textPath == "-" ? "standard input" : textPath) + ": " + e.what());
  }
  const fs::path folder = FolderOf(savePath);
  std::error_code ec;
  fs::create_directories(folder, ec);
  Engine::FolderLock lock;
  HoldFolder(lock, folder);
  const std::string kept = Vendrisk::ReplaceSave(savePath, bytes, Vendrisk::BackupKind::Import, {}, Logged);
  lock.Release();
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
  std::printf("%-30s  %-23s  %-9s  %-28s  %s\n", "id", "time", "kind", "gold", "ascensions");
  for (const Vendrisk::BackupEntry& e : all) {
    std::string gold;
    std::string ascensions;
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
    std::printf("%-30s  %-23s  %-9s  %-28s  %s\n", e.Id.c_str(), e.Time.c_str(), std::string(Vendrisk::BackupKindName(e.Kind)).c_str(),
                gold.c_str(), ascensions.c_str());
  }
  return 0;
}

int Restore(const std::string& dir, const std::string& idOrName) {
  // The id as listed, or the backup's file name.
  const bool fileName = idOrName.size() > 5 && idOrName.compare(idOrName.size() - 5, 5, ".data") == 0;
  const std::string id = fileName ? idOrName.substr(0, idOrName.size() - 5) : idOrName;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw Refused(dir + ": not a data folder");
  Vendrisk::SaveBackups backups(dir, Logged);
  const std::optional<Vendrisk::BackupEntry> entry = backups.Find(id);
  if (!entry) throw Refused("no backup " + id + " in " + backups.Folder().string() + " (deepveins-save backups " + dir + " lists them)");
  std::vector<uint8_t> bytes;
  try {
    bytes = Vendrisk::ReadSaveBytes(entry->Path);
    Vendrisk::DeserializeGameData(bytes);
  } catch (const std::exception& e) {
    throw Refused("backup " + id + " is damaged: " + e.what());
  }
  Engine::FolderLock lock;
  HoldFolder(lock, dir);
  const fs::path savePath = fs::path(dir) / "DataGame.data";
  const std::string kept = Vendrisk::ReplaceSave(savePath, bytes, Vendrisk::BackupKind::Restore, id, Logged);
  lock.Release();
  std::cout << savePath.string() << ": restored from backup " << id;
  if (!kept.empty()) std::cout << "; the save it replaced is backup " << kept;
  std::cout << '\n';
  return 0;
}

int Inspect(const std::string& command, const std::string& path) {
  try {
    const GameData game = Load(path);
    if (command == "dump") {
      std::cout << Vendrisk::GameDataToJson(game).dump(2) << '\n';
    } else {
      std::cout << path << ": loads (" << game.Miners.size() << " miners)\n";
    }
    return 0;
  } catch (const std::exception& e) {
    if (command == "check") {
      std::cout << path << ": does not load: " << e.what() << '\n';
    } else {
      std::cerr << "deepveins-save: " << path << ": " << e.what() << '\n';
    }
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << Usage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "deepveins-save " << DV_VERSION << '\n';
    return 0;
  }
  const std::string command = args.empty() ? "" : args[0];
  const bool oneArg = command == "dump" || command == "check" || command == "export" || command == "backups";
  const bool twoArgs = command == "import" || command == "restore";
  if (!((oneArg && args.size() == 2) || (twoArgs && args.size() == 3))) {
    std::cerr << Usage;
    return 2;
  }
  if (command == "dump" || command == "check") return Inspect(command, args[1]);
  Engine::Culture::SetCurrent(Engine::Culture::FromEnvironment(nullptr, nullptr));
  try {
    if (command == "export") return Export(args[1]);
    if (command == "import") return Import(args[1], args[2]);
    if (command == "backups") return ListBackups(args[1]);
    return Restore(args[1], args[2]);
  } catch (const std::exception& e) {
    std::cerr << "deepveins-save: " << e.what() << "; nothing changed\n";
    return 1;
  }
}
