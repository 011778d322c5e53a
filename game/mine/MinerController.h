#pragma once
#include <vector>

#include "engine/Assets.h"
#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"

namespace Vendrisk {

class GameController;
class UIController;
class Constants;
class Statistics;
class MinersGenerator;

/// Drives one miner: walks left to the veins, mines, walks back right with its cart of gold,
/// delivers at the house and starts again; mirrors its state into its saved record every frame.
class MinerController : public Engine::ComponentOf<MinerController> {
 private:
  float speed = 0;  ///< walking speed, units per second; recomputed every frame

 public:
  /// Equal to the `Id` of the miner's record.
  double Id = 0;
  bool Walking = false;
  bool Mining = false;
  bool WalkingWithGold = false;
  /// World position as of the last frame.
  float PositionX = 0;
  float PositionY = 0;
  float PositionZ = 0;
  /// Facing and moving left, towards the veins; the sprite is mirrored.
  bool Left = false;
  bool Right = false;

 private:
  Engine::Rigidbody2D* body2d = nullptr;
  Engine::SpriteRenderer* spriteRenderer = nullptr;
  Engine::GameObject* cart = nullptr;
  Engine::Vec3 veinPosition;

 public:
  /// Walking frames, at least one.
  std::vector<const Engine::Sprite*> SpritesWalk;

 private:
  int actualSpriteWalk = 1;

 public:
  /// Mining frames, at least one.
  std::vector<const Engine::Sprite*> SpritesMining;

 private:
  int actualSpriteMining = 0;
  float timeChangeSprite = 0.5f;

 public:
  /// While mining: seconds left; otherwise one full mining time.
  float TimeMining = 0;

 private:
  GameController* gameController = nullptr;
  UIController* uiController = nullptr;
  std::vector<Engine::GameObject*> housePointsCounterFloating = std::vector<Engine::GameObject*>(25, nullptr);
  Constants* constants = nullptr;
  /// The player's statistics, when the scene has them.
  Statistics* statistics = nullptr;
  MinersGenerator* roster = nullptr;

 public:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

  void GoToVeins();
  void GoToHouseMining();
  void CheckSprite();
  void CheckVelocity();
  void CheckMining();
  void CheckCart();

  /// The vein contact point, set by the roster for a miner restored while mining.
  void SetVeinPosition(Engine::Vec3 position) { veinPosition = position; }
  float Speed() const { return speed; }
  const Engine::SpriteRenderer* Renderer() const { return spriteRenderer; }
  const Engine::GameObject* Cart() const { return cart; }

 private:
  void AddGoldGemToHouse();
};

}  // namespace Vendrisk
