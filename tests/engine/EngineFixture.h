#pragma once
#include <memory>

#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Log.h"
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

}  // namespace Engine::Testing
