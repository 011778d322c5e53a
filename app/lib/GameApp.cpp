/*
 * Assembles a playable game from its options, then steps it frame by frame until it is torn down.
 * Construction follows the dependencies: the folder lock and log, then settings and assets, the
 * local ads and games services, the audio, and last the scene that is built on them and loaded. A
 * frame lets the services advance and drains their shared queue before the scene moves, so their
 * answers reach the game ahead of its own step. Key presses pass through a filter that keeps them
 * from the scene while an overlay covers it.
 */
#include "app/lib/GameApp.h"

#include "app/lib/Overlays.h"
#include "engine/CrashNote.h"
#include "engine/Culture.h"
#include "engine/Platform.h"
#include "engine/render/FontLibrary.h"
#include "game/core/DataController.h"
#include "game/core/GameIdentity.h"

namespace App {

namespace {

// The ids come from the loaded settings, while the titles and descriptions are fixed here.
std::vector<Sdk::ServiceEntry> Leaderboards(const KorvathIds& ids) {
  return {{ids.leaderboard_ascension_ranking, "Ascension ranking", "Ascensions made"},
          {ids.leaderboard_touch_ranking, "Touch ranking", "Taps on the veins"},
          {ids.leaderboard_miner_hiring_ranking, "Miner hiring ranking", "Miners hired"}};
}

// The amounts in these descriptions are wording only: nothing here tests them, so changing a goal
// takes more than editing its line.
std::vector<Sdk::ServiceEntry> Achievements(const KorvathIds& ids) {
  return {{ids.achievement_gold_recolector__level_1, "Gold collector I", "Hold 500 billion gold gems"},
          {ids.achievement_gold_recolector__level_2, "Gold collector II", "Hold 500 trillion gold gems"},
          {ids.achievement_gold_recolector__level_3, "Gold collector III", "Hold 500 quadrillion gold gems"},
          {ids.achievement_master_pressing__level_1, "Master of taps I", "Tap the veins a million times"},
          {ids.achievement_master_pressing__level_2, "Master of taps II", "Tap the veins a billion times"},
          {ids.achievement_master_pressing__level_3, "Master of taps III", "Tap the veins a trillion times"},
          {ids.achievement_master_of_ascension__level_1, "Master of ascension I", "Ascend 100 times"},
          {ids.achievement_master_of_ascension__level_2, "Master of ascension II", "Ascend 500 times"},
          {ids.achievement_master_of_ascension__level_3, "Master of ascension III", "Ascend 1000 times"},
          {ids.achievement_improving_im_the_best__level_1, "Always improving I", "Buy a million upgrades"},
          {ids.achievement_improving_im_the_best__level_2, "Always improving II", "Buy a billion upgrades"},
          {ids.achievement_improving_im_the_best__level_3, "Always improving III", "Buy a trillion upgrades"}};
}

}  // namespace

std::unique_ptr<Engine::FolderLock> GameApp::HoldDataFolder(const AppOptions& options) {
  const std::filesystem::path folder =
      options.dataFolder.empty() ? Engine::Device::DefaultDataFolder(Vendrisk::GameIdentity().folder) : options.dataFolder;
  std::error_code ec;
  // A creation error is kept in ec instead of thrown, because the lock attempt decides the
  // outcome. It is mentioned only when the lock fails as well, as an added reason.
  std::filesystem::create_directories(folder, ec);
  auto lock = std::make_unique<Engine::FolderLock>(Vendrisk::GameIdentity().lockFile);
  std::string lockError;
  switch (lock->Acquire(folder, &lockError)) {
    case Engine::FolderLock::Result::Held: break;
    case Engine::FolderLock::Result::InUse: throw FolderInUse(folder);
    // Two copies on one folder would save over each other's progress: never play unheld.
    case Engine::FolderLock::Result::Failed:
      if (ec) lockError += "; the folder cannot be created: " + ec.message();
      throw FolderCannotBeLocked(folder, lockError);
  }
  return lock;
}

GameApp::GameApp(const AppOptions& options, std::unique_ptr<Engine::AudioBackend> audioBackend, std::unique_ptr<Engine::FolderLock> held) {
  log.SetEcho(options.echoLog);
  device.version = Vendrisk::GameIdentity().version;
  if (!options.diskless) {
    device.dataFolder =
        options.dataFolder.empty() ? Engine::Device::DefaultDataFolder(Vendrisk::GameIdentity().folder) : options.dataFolder;
    // The lock comes before the log file is opened, so a refused folder is left without this
    // session's log. A lock passed in is taken as it is and must therefore belong to the folder
    // these same options name.
    folderLock = held ? std::move(held) : HoldDataFolder(options);
    std::string crash;
    // The previous session's log is examined before this session takes over the same file. The
    // finding is written afterwards, so that it lands in the file as well.
    const bool crashed = Engine::CrashNote::LastSessionCrashed(device.dataFolder / "deepveins.log", crash);
    log.SetFile(device.dataFolder / "deepveins.log");
    if (crashed) log.Write("The last session ended in a crash (" + crash + ")");
  }
  Engine::Culture::SetCurrent(Engine::Culture::FromEnvironment(options.culture.empty() ? nullptr : options.culture.c_str(), &log));
  settings = Content::Settings::Load(options.settingsFile.empty() ? Content::Settings::DefaultFile() : options.settingsFile, log);
  assets = options.makeAssets ? options.makeAssets() : Content::Assets::Make();

  // The services keep this sink for their whole life. That works because log is declared before
  // them in the class and so is destroyed after them.
  auto sink = [this](const std::string& line) { log.Write(line); };
  Sdk::LocalAdNetworkSettings adSettings;
  adSettings.LoadDelaySeconds = settings.adLoadDelaySeconds;
  adSettings.VideoSeconds = settings.adVideoSeconds;
  ads = std::make_unique<Sdk::LocalAdNetwork>(queue, adSettings, sink);
  Sdk::LocalGamesServiceSettings gameSettings;
  gameSettings.DataFolder = device.dataFolder;
  gameSettings.Leaderboards = Leaderboards(settings.ids);
  gameSettings.Achievements = Achievements(settings.ids);
  gameSettings.SignInDelaySeconds = settings.signInDelaySeconds;
  gameSettings.Stored = [this] { device.DataWritten(); };
  gameSettings.WriteAheadLog = !Engine::Platform::WholeFileWrites();
  games = std::make_unique<Sdk::LocalGamesService>(queue, gameSettings, sink);

  if (audioBackend) {
    audio = std::move(audioBackend);
  } else {
    // The scene needs an audio backend to be built, yet the silent backend takes its time from the
    // scene. The clock therefore looks the scene up at each call and reads 0 while there is none.
    audio = std::make_unique<Engine::SilentAudio>([this] { return scene ? scene->GetTime().time : 0.0; });
  }
  input.mobilePlatform = options.mobile;
  Engine::SceneSettings sceneSettings;
  sceneSettings.seed = options.seed;
  // The mine's bodies are frictionless boxes with fixed rotation on static ground: the first
  // velocity pass solves each one, and further passes leave the same saves to the last bit.
  sceneSettings.velocityIterations = 1;
  scene = std::make_unique<Engine::Scene>(log, input, device, *audio, sceneSettings);
  handles = Content::BuildGameScene(*scene, assets, settings, {ads.get(), games.get()});
  if (options.screenHeight > 0) Content::SetScreenHeight(handles, options.screenHeight);
  // The memory store must be in place before Load, which reads the save. The data controller owns
  // the store from here on; memorySave is only a view of it, taken before the move empties the
  // local pointer.
  if (options.diskless) {
    auto store = std::make_unique<Vendrisk::MemorySaveStore>(options.startSave, sink);
    memorySave = store.get();
    handles.dataController->SetStorage(std::move(store));
  }
  scene->Load();
  // Loading may have written the data folder (a fresh save, a damaged one set aside).
  device.DataWritten();
}

GameApp::~GameApp() {
  // The scene's content was built with raw pointers to ads and games, so it has to go before them.
  // The queue both services use is a member declared earlier and outlives them; the folder lock,
  // declared first, is released last.
  scene.reset();
  games.reset();
  ads.reset();
}

void GameApp::Frame(float dt) {
  ads->Advance(dt);
  games->Advance(dt);
  queue.Drain();
  // The check follows the services' step, so a video that ends during it no longer holds the scene
  // back in this frame. Only a video pauses the scene: it keeps running under the leaderboards and
  // achievements screens.
  if (!ads->IsShowing()) {
    scene->Frame(dt);
  } else {
    // The scene does not step under a video, so the input is moved on to its next frame from here.
    input.NextFrame();
  }
  ++frames;
  playTime += dt;
}

void GameApp::PressKey(Engine::KeyPress key) {
  // Tested before the overlay, so that fullscreen can be switched even while a video or service
  // screen is up.
  if (key.key == Engine::Key::F11 || (key.alt && key.key == Engine::Key::Enter)) {
    device.ToggleFullscreen();
    return;
  }
  // Keys pressed over an overlay are dropped, not saved for later. Alt+Escape is dropped too,
  // without closing anything.
  if (OverlayShown(*this)) {
    if (key.key == Engine::Key::Escape && !key.alt) OverlayClose(*this);
    return;
  }
  input.keys.push_back(key);
}

void GameApp::Quit() { scene->Quit(); }

void GameApp::SetScreenHeight(float height) { Content::SetScreenHeight(handles, height); }

Engine::FontLibrary& GameApp::Fonts() {
  // A run that never asks for fonts never opens them, and later calls return the same library.
  if (!fonts) fonts = std::make_unique<Engine::FontLibrary>(log, Vendrisk::GameIdentity());
  return *fonts;
}

}  // namespace App
