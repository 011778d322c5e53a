#pragma once
#include <map>
#include <string>

#include "engine/Assets.h"

namespace Content {

/// Every sound clip of the game by name, synthesised at 44100 Hz mono with fixed seeds:
/// "tap" (0.09 s), "gem" (0.35 s), "ascend" (1.4 s), "music" (16 s loop) and "click" (0.04 s).
std::map<std::string, Engine::AudioClip> MakeSounds();

}  // namespace Content
