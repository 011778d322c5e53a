#pragma once
#include <array>
#include <vector>

#include "engine/Audio.h"
#include "engine/Scene.h"

namespace Vendrisk {

class GameController;
class UIController;
class Constants;
class Statistics;

/// Turns new touches (or, on a desktop, a new left click) on the object named "Veins" into
/// taps: gold gems, a counted tap, a save, a rising label and a tap sound.
class TapVeins : public Engine::ComponentOf<TapVeins> {
 public:
  /// Number of label spots beside the veins.
  static constexpr std::size_t SpotCount = 25;

 private:
  GameController* gameController = nullptr;
  UIController* uiController = nullptr;
  /// Label spots: the children of "VeinsPointsFloating", in child order; 25 entries.
  std::vector<Engine::GameObject*> pointsCounterFloating = std::vector<Engine::GameObject*>(SpotCount, nullptr);

 public:
  // The tap sounds, a pool scanned in this order.
  Engine::AudioSource* audioTap1 = nullptr;
  Engine::AudioSource* audioTap2 = nullptr;
  Engine::AudioSource* audioTap3 = nullptr;
  Engine::AudioSource* audioTap4 = nullptr;
  Engine::AudioSource* audioTap5 = nullptr;
  Engine::AudioSource* audioTap6 = nullptr;
  Engine::AudioSource* audioTap7 = nullptr;
  Engine::AudioSource* audioTap8 = nullptr;
  Engine::AudioSource* audioTap9 = nullptr;
  Engine::AudioSource* audioTap10 = nullptr;
  Engine::AudioSource* audioTap11 = nullptr;
  Engine::AudioSource* audioTap12 = nullptr;
  Engine::AudioSource* audioTap13 = nullptr;
  Engine::AudioSource* audioTap14 = nullptr;
  Engine::AudioSource* audioTap15 = nullptr;
  Engine::AudioSource* audioTap16 = nullptr;
  Engine::AudioSource* audioTap17 = nullptr;
  Engine::AudioSource* audioTap18 = nullptr;
  Engine::AudioSource* audioTap19 = nullptr;
  Engine::AudioSource* audioTap20 = nullptr;

 private:
  Constants* constants = nullptr;
  /// The player's statistics, when the scene has them.
  Statistics* statistics = nullptr;

 public:
  void Awake() override;
  void Update() override;
  /// The tap sounds in field order.
  std::array<Engine::AudioSource*, 20> TapSounds() const;

 private:
  /// Resolves a hit and taps when it is the veins; logs failures with the platform's line.
  void HandleHit(Engine::Collider2D* hit, const char* failureLine);
  void AddGoldGem();
  void PlaySoundTap();
};

}  // namespace Vendrisk
