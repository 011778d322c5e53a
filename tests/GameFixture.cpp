/*
 * Runs the real game inside a test: a save is written or a folder prepared, the app starts on it,
 * script lines drive it, and the save is read back from disk. Restart builds the app, then the
 * fonts, then the script runner, each leaning on what came before, and the constructor uses it for
 * the first start too. The data path stays the same across restarts, so progress carries over
 * through the files in it.
 */
#include "tests/GameFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

#include "engine/render/Screenshot.h"
#include "game/core/GameIdentity.h"
#include "game/core/SaveFormat.h"
#include "tests/TestFiles.h"

namespace App::Testing {

std::filesystem::path WriteSaveIn(const std::filesystem::path& data, const GameData& game) {
  const std::filesystem::path save = data / "DataGame.data";
  Tests::WriteBytes(save, Vendrisk::SerializeGameData(game));
  return save;
}

std::filesystem::path WriteSave(const TempFolder& folder, const GameData& game) {
  const std::filesystem::path data = folder.Path() / "data";
  WriteSaveIn(data, game);
  return data;
}

TempFolder::TempFolder() {
  std::random_device rd;
  path = std::filesystem::temp_directory_path() /
         ("dv-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code form reports a failed removal without throwing, since an exception leaving a
  // destructor would end the whole test program.
  std::filesystem::remove_all(path, ec);
}

GameFixture::GameFixture(Options opts, std::filesystem::path dataFolder) : options(opts) {
  if (dataFolder.empty()) {
    owned = std::make_unique<TempFolder>();
    data = owned->Path() / "data";
  } else {
    data = std::move(dataFolder);
  }
  Restart();
}

void GameFixture::Restart() {
  // Torn down in reverse order of building: the runner uses the app and the fonts, and the fonts
  // were given the app's log. The old app is gone before a new one opens the same folder.
  runner.reset();
  fonts.reset();
  app.reset();
  AppOptions o;
  o.dataFolder = data;
  o.seed = options.seed;
  o.mobile = options.mobile;
  o.culture = options.culture;
  o.screenHeight = options.screenHeight;
  o.echoLog = false;
  // The shipped settings with a store link of the tests' own (the shipped ones carry none).
  o.settingsFile = settings.empty() ? std::filesystem::path(DV_TEST_DATA) / "test.settings.json" : settings;
  app = std::make_unique<GameApp>(o);
  fonts = std::make_unique<Engine::FontLibrary>(app->GetLog(), Vendrisk::GameIdentity());
  runner = std::make_unique<ScriptRunner>(*app, options.fps, [this](GameApp& game, const std::filesystem::path& file) {
    return Engine::RenderToPng(game.Scene(), *fonts, file);
  });
}

void GameFixture::Run(const std::string& lines) {
  std::istringstream in(lines);
  std::ostringstream errors;
  const int rc = runner->Run(in, errors);
  // A failed ASSERT returns from this function only; the calling test is marked failed but goes on
  // to its next statement.
  ASSERT_EQ(rc, 0) << errors.str();
}

GameData GameFixture::OnDisk() const {
  std::ifstream in(SaveFile(), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Vendrisk::DeserializeGameData(bytes);
}

}  // namespace App::Testing
