#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/Settings.h"
#include "engine/Assets.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Widgets.h"
#include "sdk/Advertising.h"
#include "sdk/GamesServices.h"

namespace Engine {
class Camera;
}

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
  /// What follows the screen's height: the camera, the canvas, the sky, the widgets hanging
  /// from the top and the panels standing in the middle (the rest stands on the bottom).
  Engine::Camera* camera = nullptr;
  Engine::GameObject* canvas = nullptr;
  Engine::GameObject* sky = nullptr;
  std::vector<Engine::GameObject*> topAnchored;
  std::vector<Engine::GameObject*> panels;
  /// Each panel's frame: its middle from the panel's (at no lift) and its height, pixels.
  std::vector<std::pair<float, float>> panelFrames;
  /// The rows' window (their column scrolls on a short screen) and what stands on it.
  Engine::ScrollView* rows = nullptr;
  std::vector<Engine::GameObject*> overRows;
  /// The logical screen's height now, pixels.
  float screenHeight = Engine::LogicalHeight;
};

/// Logical screen size, pixels: 720 across, and as tall as the display's shape gives from 3:4
/// (960, a square-ish tablet's) to 21:9 (1680); 1280 (16:9) is the headless runner's. A wider
/// display shows the 3:4 screen between bars, a taller one the 21:9 screen. Below 1280 the rows
/// scroll in a shorter window and the mine over them is shorter.
inline constexpr float ScreenWidth = Engine::LogicalWidth;
inline constexpr float ScreenHeight = Engine::LogicalHeight;
inline constexpr float LeastScreenHeight = 960;
inline constexpr float MostScreenHeight = 1680;

/// The logical screen's height for a display (or window) of this size in any unit.
float ScreenHeightFor(float width, float height);
/// Lays the built screen out for another height: the top bar and the gauge stay at the top,
/// the rows at the bottom (in a shorter window that scrolls below 1280), the panels in the
/// middle, the mine's ground just over the rows.
void SetScreenHeight(SceneHandles& handles, float height);

/// Builds the whole game scene: camera, sky and mine floor, the miner and cloud templates,
/// every widget and control of the screen, wired to the game's components. Call
/// `Scene::Load()` afterwards to run the creation hooks.
SceneHandles BuildGameScene(Engine::Scene& scene, const Assets& assets, const Settings& settings, const SceneServices& services);

}  // namespace Content
