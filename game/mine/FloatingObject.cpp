/*
 * Each Update lifts the object, then runs two independent checks, either of which destroys it: its
 * time has run out, or a panel is showing.
 */
#include "game/mine/FloatingObject.h"

#include "game/ui/UIController.h"

namespace Vendrisk {

void FloatingObject::Update() {
  const Engine::Vec3 p = Object().Position();
  Object().SetPosition({p.x, p.y + 1, p.z});
  CheckIfDestroy();
  CheckIfShowText();
}

void FloatingObject::CheckIfDestroy() {
  // Counts seconds, while the rise counts frames.
  timeToDestroy -= GetScene().GetTime().deltaTime;
  if (timeToDestroy <= 0) GetScene().Destroy(Object());
}

void FloatingObject::CheckIfShowText() {
  if (UIController->PanelShowed || UIController->PanelScoreShowed) GetScene().Destroy(Object());
}

}  // namespace Vendrisk
