#pragma once
#include "engine/Math.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/core/GameData.h"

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
  /// The world rectangle miners walk in (units); a miner found outside it goes back to the
  /// spawn point.
  Engine::Vec2 PlayfieldMin{-1e9f, -1e9f};
  Engine::Vec2 PlayfieldMax{1e9f, 1e9f};

 private:
  Engine::GameObject* originMiners = nullptr;
  Engine::GameObject* miners = nullptr;
  void Repair(GameData::Miner& record, Engine::Log& log) const;

 public:
  void Awake() override;
  /// Whether a miner at `p` is somewhere it can walk (inside the playfield, z finite).
  bool InPlayfield(Engine::Vec3 p) const;
  /// Where new miners appear, and where a miner found outside the playfield is put back.
  Engine::Vec3 SpawnPoint() const;
  void GenerateNewMiner();
  void GenerateLoadMiner();
  void RemoveMiners();
};

}  // namespace Vendrisk
