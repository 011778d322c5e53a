#pragma once
#include "engine/Math.h"
#include "engine/Scene.h"

/// Spins its object about the world's vertical axis at 100 degrees per second.
class Rotate : public Engine::ComponentOf<Rotate> {
 public:
  /// The rotation given to the object, Euler angles in degrees; only y changes (a running total).
  Engine::Vec3 angle;

  void Start() override { angle = Object().EulerAngles(); }
  void Update() override {
    angle.y += GetScene().GetTime().deltaTime * 100.0f;
    Object().SetEulerAngles({angle.x, angle.y, angle.z});
  }
};
