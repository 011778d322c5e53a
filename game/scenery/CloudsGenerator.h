#pragma once
#include <vector>

#include "engine/Scene.h"

namespace Vendrisk {

/// Releases a wave of three clouds at three different spawn points every 5 seconds, the first
/// in the first frame.
class CloudsGenerator : public Engine::ComponentOf<CloudsGenerator> {
 public:
  /// The cloud template.
  Engine::GameObject* Cloud = nullptr;

 private:
  std::vector<Engine::GameObject*> cloudsPoints;
  float timeToInstantiateClouds = 0;  ///< seconds to the next wave

 public:
  void Start() override;
  void Update() override;

 private:
  void InstantiateClouds();
};

}  // namespace Vendrisk
