#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/lib/ExitStatus.h"
#include "content/GameScene.h"
#include "content/Settings.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/FolderLock.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/core/MemorySaveStore.h"
#include "sdk/MainThreadQueue.h"
#include "sdk/local/LocalAdNetwork.h"
#include "sdk/local/LocalGamesService.h"

namespace Engine {
class FontLibrary;
}

namespace App {

/// How the game is started. Defaults suit a headless run.
struct AppOptions {
  std::filesystem::path dataFolder;  ///< empty: the desktop's data folder
  std::filesystem::path settingsFile;  ///< empty: the installed or source settings file
  uint64_t seed = 1;                 ///< the scene's random seed
  bool mobile = false;               ///< touch input instead of the mouse
  std::string culture;               ///< number culture; empty: from the environment
  bool echoLog = true;               ///< engine log lines also go to stderr
  /// Makes the scene's pictures and sounds; empty: Content::Assets::Make.
  std::function<Content::Assets()> makeAssets;
  /// No data folder at all: no log file, the games service and the saves kept in memory.
  bool diskless = false;
  /// Diskless only: the save stream to start from; empty: a fresh game.
  std::vector<uint8_t> startSave;
  /// Height of the logical screen, pixels (Content::ScreenHeightFor a display); 0: 1280.
  float screenHeight = 0;
};

/// The game does not start on a data folder it cannot hold; what() is the line to show and
/// ExitStatus() the process's exit status.
class FolderNotHeld : public std::runtime_error {
 public:
  FolderNotHeld(const std::string& line, int exitStatus) : std::runtime_error(line), status(exitStatus) {}
  int ExitStatus() const { return status; }

 private:
  int status;
};

/// Another copy of the game holds the data folder: exit status 4.
class FolderInUse : public FolderNotHeld {
 public:
  static constexpr int Status = Code(ExitStatus::FolderInUse);
  explicit FolderInUse(const std::filesystem::path& folder)
      : FolderNotHeld("the data folder " + folder.string() + " is in use by another copy of the game", Status) {}
};

/// No lock can be had on the data folder (a symlink or socket at the lock's path, a folder
/// where nothing may be created), so a second copy could not be kept out: exit status 6.
class FolderCannotBeLocked : public FolderNotHeld {
 public:
  static constexpr int Status = Code(ExitStatus::FolderCannotBeLocked);
  FolderCannotBeLocked(const std::filesystem::path& folder, const std::string& reason)
      : FolderNotHeld("the data folder " + folder.string() + " cannot be locked against a second copy of the game (" + reason + ")",
                      Status) {}
};

/// The running game: device services, the local SDKs, the scene and its content.
class GameApp {
 public:
  /// Holds the data folder, builds the scene and runs its creation hooks (the save is loaded).
  /// audio: the sound device, or nullptr to run silent on the scene's clock. Throws FolderInUse
  /// when another copy holds the folder and FolderCannotBeLocked when it cannot be held, in
  /// both cases having touched nothing in it but the lock's own file.
  /// The data folder the options name, created and held: before a window or the sound device
  /// is opened for nothing. Throws as the constructor does; pass the lock on to it.
  static std::unique_ptr<Engine::FolderLock> HoldDataFolder(const AppOptions& options);
  explicit GameApp(const AppOptions& options, std::unique_ptr<Engine::AudioBackend> audio = nullptr,
                   std::unique_ptr<Engine::FolderLock> held = nullptr);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  /// One frame of dt seconds: the services answer, then the scene runs (paused while a video
  /// covers the game).
  void Frame(float dt);
  /// A key went down (never a key repeat): F11 and Alt+Enter switch fullscreen; while a
  /// service screen covers the game Escape closes it and other keys do nothing; otherwise the
  /// key goes to the scene's next frame.
  void PressKey(Engine::KeyPress key);
  /// The application quits: the quit hooks run (the game saves).
  void Quit();

  Engine::Scene& Scene() { return *scene; }
  Engine::Log& GetLog() { return log; }
  Engine::Input& GetInput() { return input; }
  Engine::Device& GetDevice() { return device; }
  Engine::AudioBackend& Audio() { return *audio; }
  const Content::SceneHandles& Handles() const { return handles; }
  const Content::Assets& GetAssets() const { return assets; }
  const Content::Settings& GetSettings() const { return settings; }
  /// Height of the logical screen (720 pixels across), pixels.
  float ScreenHeight() const { return handles.screenHeight; }
  /// Lays the screen out for another height (a window or a page that changed its shape).
  void SetScreenHeight(float height);
  /// The fonts texts are laid out and drawn with (opened at first use).
  Engine::FontLibrary& Fonts();
  Sdk::LocalAdNetwork& Ads() { return *ads; }
  Sdk::LocalGamesService& Games() { return *games; }
  /// Frames run so far and play time (frames paused by a video count too).
  uint64_t FrameCount() const { return frames; }
  double PlayTime() const { return playTime; }
  /// The in-memory saves of a diskless game; nullptr otherwise.
  const Vendrisk::MemorySaveStore* MemorySave() const { return memorySave; }

 private:
  std::unique_ptr<Engine::FolderLock> folderLock;  // first in, last out: held while anything else may write
  Engine::Log log;
  std::unique_ptr<Engine::FontLibrary> fonts;
  Engine::Input input;
  Engine::Device device;
  Content::Settings settings;
  Content::Assets assets;
  Sdk::MainThreadQueue queue;
  std::unique_ptr<Sdk::LocalAdNetwork> ads;
  std::unique_ptr<Sdk::LocalGamesService> games;
  std::unique_ptr<Engine::AudioBackend> audio;
  std::unique_ptr<Engine::Scene> scene;
  Content::SceneHandles handles;
  uint64_t frames = 0;
  double playTime = 0;
  Vendrisk::MemorySaveStore* memorySave = nullptr;
};

}  // namespace App
