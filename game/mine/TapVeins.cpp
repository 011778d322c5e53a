/*
 * Turns presses on the veins into gold. Update filters the input, dropping everything while a
 * panel is open and any press that lands on a widget, and hands the collider under the press to
 * HandleHit. That method settles which object was hit and calls AddGoldGem for the veins, which
 * updates the game data, saves, reports to the play services and shows the result. An exception on
 * the way is caught in HandleHit, so a failed save does not leave Update.
 */
#include "game/mine/TapVeins.h"

#include <exception>
#include <string>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/mine/Gains.h"
#include "game/services/PlayServicesController.h"
#include "game/stats/Statistics.h"
#include "game/ui/UIController.h"

namespace Vendrisk {

void TapVeins::Awake() {
  Engine::Scene& scene = GetScene();
  gameController = scene.FindComponentWithTag<GameController>("GameController");
  constants = scene.FindComponentWithTag<Constants>("Constants");
  uiController = scene.FindComponentWithTag<UIController>("UIController");
  statistics = scene.FindComponentWithTag<Statistics>("Statistics");
  if (Engine::GameObject* group = scene.FindWithTag("VeinsPointsFloating")) {
    const auto& children = group->Children();
    for (std::size_t k = 0; k < children.size() && k < SpotCount; ++k) pointsCounterFloating[k] = children[k];
  }
}

void TapVeins::Update() {
  if (uiController->PanelShowed || uiController->PanelScoreShowed) return;
  Engine::Scene& scene = GetScene();
  Engine::Input& input = scene.GetInput();
  Engine::Camera* camera = scene.MainCamera();
  if (camera == nullptr) return;
  if (input.mobilePlatform) {
    for (int i = 0; i < input.TouchCount(); ++i) {
      const Engine::Touch touch = input.GetTouch(i);
      // A finger held down or dragged counts once, in the frame it lands; several fingers landing
      // in the same frame give one tap each.
      if (touch.phase != Engine::TouchPhase::Began) continue;
      // A press on the screen's widgets (the top bar, the gauge, a control) is theirs.
      if (scene.WidgetAt(touch.position) != nullptr) continue;
      const Engine::Vec3 world = camera->ScreenToWorldPoint({touch.position.x, touch.position.y, 0});
      Engine::Collider2D* hit = scene.Physics().OverlapPoint(scene, {world.x, world.y});
      if (hit == nullptr) continue;
      HandleHit(hit, "Mobile - No collider 2D");
    }
  } else if (input.GetMouseButtonDown(0) && scene.WidgetAt(input.mousePosition) == nullptr) {
    const Engine::Ray ray = camera->ScreenPointToRay({input.mousePosition.x, input.mousePosition.y, 0});
    // Unlike a touch, a click that hits nothing is still passed on, so HandleHit logs its failure
    // line.
    HandleHit(scene.Physics().GetRayIntersection(scene, ray), "PC - No collider 2D");
  }
}

void TapVeins::HandleHit(Engine::Collider2D* hit, const char* failureLine) {
  Engine::Log& log = GetScene().GetLog();
  Engine::Collider2D* collider = nullptr;
  if (hit != nullptr) {
    Engine::Rigidbody2D* body = hit->AttachedRigidbody();
    // A collider attached to a rigidbody stands for the body's object, so the name test below
    // looks at that object and not at the child that was hit.
    Engine::GameObject& target = body != nullptr ? body->Object() : hit->Object();
    collider = target.GetComponent<Engine::Collider2D>();
  }
  if (collider == nullptr) {
    log.Write(failureLine);
    return;
  }
  // A hit on another object is a normal case and is ignored without a log line.
  if (collider->Object().Name() != "Veins") return;
  try {
    AddGoldGem();
  } catch (const std::exception& e) {
    // A step of the tap failed (a save that could not be written): the rest of the tap is
    // skipped. The platform's line, then the real reason, so it is never taken for a missing collider.
    log.Write(failureLine);
    log.Write(std::string("Tap not completed: ") + e.what());
  }
}

void TapVeins::AddGoldGem() {
  GameData& g = *gameController->GameData;
  const double gain = TapGain(g.TapLevel, g.TapProductionBase, g.LevelTouchProduction, *constants);
  // Gold and tap count change in memory before the save, so that the save can include this tap. If
  // SaveGame throws, these additions remain, while the scores, label and sound below are skipped.
  g.GoldGems = g.GoldGems + gain;
  g.GoldGemsTotal = g.GoldGemsTotal + gain;
  g.TouchNumber = g.TouchNumber + 1;
  if (statistics != nullptr) statistics->CountTap(gain);
  gameController->SaveGame();
  PlayServicesController* services = gameController->PlayServicesController;
  services->AddNewScoreToLeaderboardTouchs(g.TouchNumber);
  services->CheckAchivementGold(g.GoldGems);
  services->CheckAchivementTouch(g.TouchNumber);
  uiController->UpdateTextGoldGems(g.GoldGems);
  // Null entries in the spot list are allowed here: the label falls back to the first marker
  // present, and without one no label is made.
  uiController->GenerateGoldGemText(pointsCounterFloating, gain);
  PlaySoundTap();
}

std::array<Engine::AudioSource*, 20> TapVeins::TapSounds() const {
  return {audioTap1,  audioTap2,  audioTap3,  audioTap4,  audioTap5,  audioTap6,  audioTap7,
          audioTap8,  audioTap9,  audioTap10, audioTap11, audioTap12, audioTap13, audioTap14,
          audioTap15, audioTap16, audioTap17, audioTap18, audioTap19, audioTap20};
}

void TapVeins::PlaySoundTap() {
  if (gameController->GameData->Sound) Engine::PlayFirstIdle(TapSounds());
}

}  // namespace Vendrisk
