#pragma once
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/lib/GameApp.h"
#include "app/lib/ScriptRunner.h"
#include "app/lib/Snapshot.h"
#include "engine/render/FontLibrary.h"
#include "game/core/GameController.h"
#include "game/ui/UIController.h"

namespace App::Testing {

/// A fresh temporary data folder, removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path; }

 private:
  std::filesystem::path path;
};

/// Writes `game` as the save of the data folder `data` (made if missing); the save file.
std::filesystem::path WriteSaveIn(const std::filesystem::path& data, const GameData& game);
/// Writes `game` as the save of `folder`/data, which a fixture then starts on; that data folder.
std::filesystem::path WriteSave(const TempFolder& folder, const GameData& game);

/// The real game scene, headless, on its own data folder, driven by script lines.
class GameFixture {
 public:
  struct Options {
    bool mobile = false;
    float fps = 60;
    uint64_t seed = 1;
    std::string culture = "en-US";
    float screenHeight = 0;  ///< the logical screen's height; 0: 1280
  };
  GameFixture() : GameFixture(Options{}) {}
  explicit GameFixture(Options options, std::filesystem::path dataFolder = {});

  /// Runs script lines (one command a line); a bad line fails the calling test.
  void Run(const std::string& lines);
  /// The snapshot of the current state.
  nlohmann::json Snap() { return Snapshot(*app); }
  GameData& Data() { return *app->Handles().gameController->GameData; }
  Vendrisk::UIController& Ui() { return *app->Handles().uiController; }
  Vendrisk::GameController& Game() { return *app->Handles().gameController; }
  GameApp& AppRef() { return *app; }
  const std::filesystem::path& DataFolder() const { return data; }
  std::filesystem::path SaveFile() const { return data / "DataGame.data"; }
  /// Saves written so far.
  int Saves() { return Snap()["saves"].get<int>(); }
  /// The record as it is on disk now.
  GameData OnDisk() const;
  /// Ends this run as a killed process would (no quit step) and starts again on the same folder.
  void Restart();
  /// Starts again (as Restart) with this settings file instead of the shipped settings with a
  /// store link of the tests' own.
  void RestartWithSettings(std::filesystem::path file) {
    settings = std::move(file);
    Restart();
  }

 private:
  std::filesystem::path settings;
  std::unique_ptr<TempFolder> owned;
  std::filesystem::path data;
  Options options;
  std::unique_ptr<GameApp> app;
  std::unique_ptr<Engine::FontLibrary> fonts;
  std::unique_ptr<ScriptRunner> runner;
};

}  // namespace App::Testing
