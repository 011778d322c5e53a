#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Scene.h"

namespace Engine::Testing {

/// A headless scene with silent audio on the scene's own clock.
struct EngineFixture {
  Log log;
  Input input;
  Device device;
  SilentAudio audio{[this] { return scene ? scene->GetTime().time : 0.0; }};
  std::unique_ptr<Scene> scene;  // goes first: its objects still reach the services above

  explicit EngineFixture(SceneSettings settings = {}) {
    log.SetEcho(false);
    scene = std::make_unique<Scene>(log, input, device, audio, settings);
  }
};

/// Records every hook it receives into a shared journal, as "<object><label>.<hook>".
class Probe : public ComponentOf<Probe> {
 public:
  explicit Probe(std::vector<std::string>* sink = nullptr, std::string name = "") : journal(sink), label(std::move(name)) {}
  void Awake() override { Note("awake"); }
  void Start() override { Note("start"); }
  void Update() override { Note("update"); }
  void OnCollisionEnter2D(const Collision2D& c) override { Note("collide:" + c.gameObject->Name()); }
  void OnTriggerEnter2D(Collider2D& other) override { Note("trigger:" + other.Object().Name()); }
  void OnApplicationQuit() override { Note("quit"); }
  void OnDestroy() override { Note("destroy"); }
  void Note(const std::string& what) {
    if (journal != nullptr) journal->push_back(Object().Name() + label + "." + what);
  }
  std::vector<std::string>* journal;
  std::string label;
};

}  // namespace Engine::Testing
