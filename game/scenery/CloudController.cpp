/*
 * Gives a cloud one random picture at start, then moves it each frame until it touches a cloud
 * destroyer and is removed.
 */
#include "game/scenery/CloudController.h"

namespace Vendrisk {

void CloudController::Start() {
  spriteRenderer = Object().GetComponent<Engine::SpriteRenderer>();
  const int index = GetScene().GetRandom().Range(0, static_cast<int>(SpriteClouds.size()));
  if (spriteRenderer != nullptr && !SpriteClouds.empty()) spriteRenderer->sprite = SpriteClouds[static_cast<std::size_t>(index)];
}

void CloudController::Update() {
  Engine::Vec3 p = Object().LocalPosition();
  // Scaled by frame time: a frame of 0.02 s moves the cloud 0.02 units.
  p.x = p.x - GetScene().GetTime().deltaTime * velocity;
  Object().SetLocalPosition(p);
}

void CloudController::OnTriggerEnter2D(Engine::Collider2D& other) {
  if (other.Object().Tag() == "CloudDestroyer") GetScene().Destroy(Object());
}

}  // namespace Vendrisk
