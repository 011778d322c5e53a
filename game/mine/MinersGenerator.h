#pragma once
#include "engine/Scene.h"

namespace Vendrisk {

class GameController;

/// Owns the miner objects and keeps them in step with the saved miner records: adds a hired
/// miner, rebuilds the saved ones at scene start, removes them all at ascension.
class MinersGenerator : public Engine::ComponentOf<MinersGenerator> {
 private:
  GameController* gameController = nullptr;

 public:
  /// The miner template.
  Engine::GameObject* Miner = nullptr;

 private:
  Engine::GameObject* originMiners = nullptr;
  Engine::GameObject* miners = nullptr;

 public:
  void Awake() override;
  void GenerateNewMiner();
  void GenerateLoadMiner();
  void RemoveMiners();
};

}  // namespace Vendrisk
