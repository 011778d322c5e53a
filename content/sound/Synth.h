#pragma once
#include <map>
#include <string>

#include "engine/Assets.h"

namespace Content {

/// Every sound clip of the game by name, synthesised at 44100 Hz mono with fixed seeds:
/// "tap" (0.09 s), "gem" (0.35 s), "ascend" (1.4 s), "music" (16 s loop) and "click" (0.04 s).
/// Sines and decays are stepped by recurrence (a rotation and a product per sample).
std::map<std::string, Engine::AudioClip> MakeSounds();
/// The same clips with a sine and an exponential computed per sample: slower (bench_startup's
/// BM_Sounds times both), kept as the reference the fast clips are checked against (equal to within rounding).
std::map<std::string, Engine::AudioClip> MakeSoundsByFormula();

}  // namespace Content
