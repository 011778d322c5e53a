#pragma once
#include "engine/Scene.h"

namespace Vendrisk {

class UIController;

/// One piece of a gain label: rises one unit per frame and goes after 1.8 s, or at once
/// while a panel is open.
class FloatingObject : public Engine::ComponentOf<FloatingObject> {
 public:
  Vendrisk::UIController* UIController = nullptr;
  /// Screen point of the spot the label was made at (labels at one spot stack, see
  /// UIController::GenerateGoldGemText).
  Engine::Vec2 Spot;

 private:
  float timeToDestroy = 1.8f;  ///< seconds left

 public:
  void Update() override;

 private:
  void CheckIfDestroy();
  void CheckIfShowText();
};

}  // namespace Vendrisk
