/*
 * Plays a clip on the fixture's silent audio and counts scene frames until the source stops, so
 * length is measured on the scene's clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "tests/engine/EngineFixture.h"

namespace Engine {
namespace {

using Testing::EngineFixture;

TEST(AudioTest, SilentPlayingFollowsTheClipLength) {
  EngineFixture f;
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = 1000;
  clip->samples.resize(100);  // 0.1 s
  auto& src = f.scene->CreateObject("audioTap1").AddComponent<AudioSource>();
  src.clip = clip;
  f.scene->Load();
  f.scene->Frame(0.01f);
  src.Play();
  int framesPlaying = 0;
  // The cap of 100 frames ends the loop if the source never stops.
  while (src.IsPlaying() && framesPlaying < 100) {
    f.scene->Frame(0.01f);
    ++framesPlaying;
  }
  EXPECT_NEAR(framesPlaying, 10, 1);
}

}  // namespace
}  // namespace Engine
