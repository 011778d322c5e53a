#pragma once
#include <vector>

#include "engine/Assets.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"

namespace Vendrisk {

/// A cloud: shows a random picture, drifts towards negative x and goes when it enters a
/// cloud destroyer's trigger area.
class CloudController : public Engine::ComponentOf<CloudController> {
 public:
  /// Pictures to choose from, at least one.
  std::vector<const Engine::Sprite*> SpriteClouds;

 private:
  Engine::SpriteRenderer* spriteRenderer = nullptr;

 public:
  /// Drift speed, units per second.
  const float velocity = 1.0f;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(Engine::Collider2D& other) override;
};

}  // namespace Vendrisk
