/*
 * Reads the state of a running game for assertions and changes nothing in it. Each helper looks at
 * the live scene, sounds or log when called, so a count is true only until the next frames run.
 * Miner pointers and body references still belong to the scene. To see what one step logged, take
 * LogSize before it and pass that to LogSince afterwards.
 */
#pragma once
// Small helpers for the mine-floor tests: the miners, sounds and log of a running fixture.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Physics.h"
#include "engine/Widgets.h"
#include "game/mine/MinerController.h"
#include "game/mine/TapVeins.h"
#include "tests/GameFixture.h"

namespace MineTest {

/// Live miners in id order.
inline std::vector<Vendrisk::MinerController*> Miners(App::Testing::GameFixture& f) {
  std::vector<Vendrisk::MinerController*> found;
  for (Engine::GameObject* o : f.AppRef().Scene().Objects()) {
    if (auto* m = o->GetComponent<Vendrisk::MinerController>()) found.push_back(m);
  }
  // Tests index the result, so the order must not depend on how the scene lists its objects.
  std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->Id < b->Id; });
  return found;
}

inline int PlayingTapSounds(App::Testing::GameFixture& f) {
  int playing = 0;
  for (Engine::AudioSource* s : f.AppRef().Handles().tapVeins->TapSounds()) playing += s->IsPlaying() ? 1 : 0;
  return playing;
}

inline int PlayingGemSounds(App::Testing::GameFixture& f) {
  int playing = 0;
  f.Ui().ForEachSound([&playing](std::string_view name, Engine::AudioSource* s) {
    // The null check comes before IsPlaying, so a name without a source is skipped.
    if (name.starts_with("AudioGem") && s != nullptr && s->IsPlaying()) ++playing;
  });
  return playing;
}

/// Log lines written after the first `from` lines.
inline std::vector<std::string> LogSince(App::Testing::GameFixture& f, std::size_t from) {
  const auto& lines = f.AppRef().GetLog().Lines();
  // A start beyond the end is cut to the size: from 5 with 3 lines gives an empty list. The lines
  // are copied, so later logging leaves the result alone.
  return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end()};
}

inline std::size_t LogSize(App::Testing::GameFixture& f) { return f.AppRef().GetLog().Lines().size(); }

/// Live objects with this name.
inline int CountNamed(App::Testing::GameFixture& f, const std::string& name) {
  int n = 0;
  for (Engine::GameObject* o : f.AppRef().Scene().Objects()) n += o->Name() == name ? 1 : 0;
  return n;
}

inline std::string SpriteName(const Vendrisk::MinerController& m) {
  const Engine::SpriteRenderer* r = m.Renderer();
  // An empty name stands for a missing renderer or a missing sprite.
  return r != nullptr && r->sprite != nullptr ? r->sprite->name : "";
}

// The miner must have a Rigidbody2D, as the pointer is dereferenced unchecked.
inline Engine::Rigidbody2D& Body(const Vendrisk::MinerController& m) { return *m.Object().GetComponent<Engine::Rigidbody2D>(); }

}  // namespace MineTest
