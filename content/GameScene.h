#pragma once
#include <map>
#include <memory>
#include <string>

#include "content/Settings.h"
#include "engine/Assets.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "sdk/Advertising.h"
#include "sdk/GamesServices.h"

namespace Vendrisk {
class GameController;
class UIController;
class DataController;
class TapVeins;
class MinersGenerator;
class AdMobController;
class PlayServicesController;
class CloudsGenerator;
class SaveTransferController;
}  // namespace Vendrisk

namespace Content {

/// The scene's pictures, sounds and fonts; outlives the scene that points into it.
struct Assets {
  std::map<std::string, Engine::Sprite> sprites;
  std::map<std::string, std::shared_ptr<Engine::AudioClip>> sounds;
  /// The pixel font of the gain labels and values.
  Engine::Font pixelFont{"VT323", "VT323"};
  /// The caption font (accented Latin letters).
  Engine::Font captionFont{"Caption", "DejaVu Sans"};

  /// A sprite by name; a missing one is a bug in the content (asserted by the tests).
  const Engine::Sprite* Sprite(const std::string& name) const;
  std::shared_ptr<const Engine::AudioClip> Sound(const std::string& name) const;
  /// Every generated sprite and sound; `sounds` makes the clips.
  static Assets Make(std::map<std::string, Engine::AudioClip> (*sounds)() = nullptr);
};

/// The SDKs the scene's service components talk to.
struct SceneServices {
  Sdk::AdvertisingSdk* advertising = nullptr;
  Sdk::GamesServices* games = nullptr;
};

/// The main components of the built scene.
struct SceneHandles {
  Vendrisk::GameController* gameController = nullptr;
  Vendrisk::UIController* uiController = nullptr;
  Vendrisk::DataController* dataController = nullptr;
  Vendrisk::TapVeins* tapVeins = nullptr;
  Vendrisk::MinersGenerator* minersGenerator = nullptr;
  Vendrisk::AdMobController* admob = nullptr;
  Vendrisk::PlayServicesController* playServices = nullptr;
  Vendrisk::CloudsGenerator* clouds = nullptr;
  Vendrisk::SaveTransferController* saveTransfer = nullptr;
  Engine::GameObject* minerTemplate = nullptr;
  Engine::GameObject* cloudTemplate = nullptr;
};

/// Logical screen size, pixels.
inline constexpr float ScreenWidth = 720;
inline constexpr float ScreenHeight = 1280;

/// Builds the whole game scene: camera, sky and mine floor, the miner and cloud templates,
/// every widget and control of the screen, wired to the game's components. Call
/// `Scene::Load()` afterwards to run the creation hooks.
SceneHandles BuildGameScene(Engine::Scene& scene, const Assets& assets, const Settings& settings, const SceneServices& services);

}  // namespace Content
