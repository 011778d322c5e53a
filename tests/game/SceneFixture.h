#pragma once
// A bare scene for the rules of one component: the engine fixture, the game's record, the
// constants, and only the components a test adds and wires by hand. A failure there points at
// that component rather than at the whole game's scene.
#include <memory>
#include <string>

#include "game/core/Constants.h"
#include "game/core/DataController.h"
#include "game/core/GameController.h"
#include "game/core/MemorySaveStore.h"
#include "game/core/SaveFormat.h"
#include "tests/engine/EngineFixture.h"

namespace Vendrisk::Testing {

class SceneFixture : public Engine::Testing::EngineFixture {
 public:
  /// `record` is what the game controller loads (kept in memory, saved there); it is never
  /// started, so nothing but the record and the saves of the game's own is in play.
  explicit SceneFixture(const GameData& record = {}) {
    Engine::GameObject& o = Object("GameController", "GameController");
    game = &o.AddComponent<GameController>();
    data = &o.AddComponent<DataController>();
    data->SetStorage(std::make_unique<MemorySaveStore>(SerializeGameData(record)));
    game->DataController = data;
    game->enabled = false;
    constants = &Object("Constants", "Constants").AddComponent<Constants>();
  }

  /// A new live object at the root, with the tag the components look it up by.
  Engine::GameObject& Object(const std::string& name, const std::string& tag = "") {
    Engine::GameObject& o = scene->CreateObject(name);
    if (!tag.empty()) o.SetTag(tag);
    return o;
  }
  /// Runs the creation hooks of everything added so far: the record is loaded.
  void Load() { scene->Load(); }
  void Frames(int count, float dt = 1.0f / 60) {
    for (int i = 0; i < count; ++i) scene->Frame(dt);
  }
  /// The record in play (after Load).
  GameData& Record() { return *game->GameData; }

  GameController* game = nullptr;
  DataController* data = nullptr;
  Constants* constants = nullptr;
};

}  // namespace Vendrisk::Testing
