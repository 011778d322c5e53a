// deepveins-save: looks inside a save file of the game.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/GameDataJson.h"
#include "game/core/SaveFormat.h"

namespace {

constexpr const char* Usage =
    "usage: deepveins-save dump FILE    print the saved record as JSON\n"
    "       deepveins-save check FILE   say whether FILE loads as a save, and why not\n"
    "       deepveins-save --help | --version\n"
    "exit status: 0 the file loads, 1 it does not, 2 bad usage\n";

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
  if (args.size() != 2 || (args[0] != "dump" && args[0] != "check")) {
    std::cerr << Usage;
    return 2;
  }
  const std::string& path = args[1];
  try {
    const GameData game = Load(path);
    if (args[0] == "dump") {
      std::cout << Vendrisk::GameDataToJson(game).dump(2) << '\n';
    } else {
      std::cout << path << ": loads (" << game.Miners.size() << " miners)\n";
    }
    return 0;
  } catch (const std::exception& e) {
    if (args[0] == "check") {
      std::cout << path << ": does not load: " << e.what() << '\n';
    } else {
      std::cerr << "deepveins-save: " << path << ": " << e.what() << '\n';
    }
    return 1;
  }
}
