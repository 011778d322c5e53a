// Gain labels and the gem sound of UIController.
#include <algorithm>

#include "engine/Camera.h"
#include "game/core/GameController.h"
#include "game/format/FormatNumbers.h"
#include "game/mine/FloatingObject.h"
#include "game/ui/UIController.h"

namespace Vendrisk {

void UIController::GenerateGoldGemText(const std::vector<Engine::GameObject*>& pointsCounterFloating, double quantity) {
  Engine::Scene& scene = GetScene();
  if (pointsCounterFloating.empty()) return;
  const int index = scene.GetRandom().Range(0, static_cast<int>(pointsCounterFloating.size()));
  Engine::GameObject* spot = pointsCounterFloating[static_cast<std::size_t>(index)];
  if (spot == nullptr) {
    // A scene with fewer markers than spots: use the first marker there is.
    for (Engine::GameObject* s : pointsCounterFloating) {
      if (s != nullptr) {
        spot = s;
        break;
      }
    }
    if (spot == nullptr) return;
  }
  Engine::Camera* camera = scene.MainCamera();
  Engine::Vec3 screen = camera->WorldToScreenPoint(spot->Position());
  const Engine::Vec2 spotPoint{screen.x, screen.y};
  // A label still showing at this spot: the new one stands on top of the highest of them, a
  // label's height above it, so that quick taps and many deliveries never draw over each other.
  constexpr float LabelHeight = 35;
  bool stacked = false;
  float top = 0;
  scene.ForEach<FloatingObject>([&](FloatingObject& piece) {
    if (!(piece.Spot == spotPoint) || piece.Object().IsDestroyed() || piece.Object().Name() != "TextFloating") return;
    top = stacked ? std::max(top, piece.Object().Position().y) : piece.Object().Position().y;
    stacked = true;
  });
  if (stacked) screen.y = std::max(screen.y, top + LabelHeight);

  Engine::GameObject& canvas = CanvasMain->Object();
  Engine::GameObject& textObject = scene.CreateObject("TextFloating");
  textObject.SetParent(&canvas, true);
  Engine::GameObject& imageObject = scene.CreateObject("ImgFloating");
  imageObject.SetParent(&canvas, true);

  auto& text = textObject.AddComponent<Engine::Text>();
  auto& textMover = textObject.AddComponent<FloatingObject>();
  text.text = "+" + FormatNumbers::GetNumberWithText(quantity);
  text.fontSize = 25;
  text.color = {1, 1, 1, 1};
  text.font = VT323;
  text.alignByGeometry = true;
  text.resizeTextForBestFit = true;
  text.alignment = Engine::TextAnchor::MiddleRight;
  text.outline = true;
  textObject.SetSize({150, 35});
  textObject.SetPosition({screen.x, screen.y, screen.z});
  textMover.UIController = this;
  textMover.Spot = spotPoint;

  auto& image = imageObject.AddComponent<Engine::ImageWidget>();
  auto& imageMover = imageObject.AddComponent<FloatingObject>();
  image.sprite = SpriteGoldGem;
  image.preserveAspect = true;
  image.takesPresses = false;  // a tap on a rising label taps the veins under it
  imageObject.SetSize({35, 35});
  imageObject.SetPosition({screen.x + 95, screen.y, screen.z});
  imageMover.UIController = this;
  imageMover.Spot = spotPoint;
}

std::array<Engine::AudioSource*, 10> UIController::GemSounds() const {
  return {AudioGem1, AudioGem2, AudioGem3, AudioGem4, AudioGem5, AudioGem6, AudioGem7, AudioGem8, AudioGem9, AudioGem10};
}

void UIController::PlaySoundGem() {
  if (gameController->GameData->Sound) Engine::PlayFirstIdle(GemSounds());
}

}  // namespace Vendrisk
