#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/sdl/MixerAudio.h"

namespace Engine {
namespace {

using Clock = std::chrono::steady_clock;

AudioClip Tone(double seconds, int rate = 22050) {
  AudioClip clip;
  clip.name = "tone";
  clip.sampleRate = rate;
  clip.samples.resize(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    clip.samples[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
  }
  return clip;
}

/// Seconds from the start until the handle stops playing (or the limit).
double PlayedFor(const MixerAudio& audio, uint64_t handle, Clock::time_point start, double limit) {
  while (audio.IsPlaying(handle)) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (elapsed > limit) return elapsed;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The mixer on SDL's dummy driver, which plays in real time with no sound device.
struct MixerAudioTest : ::testing::Test {
  MixerAudioTest() {
    log.SetEcho(false);
    MixerSettings settings;
    settings.driver = "dummy";
    settings.channels = 4;
    audio = MixerAudio::Open(log, settings);
  }
  Log log;
  std::unique_ptr<MixerAudio> audio;
};

// Timing margins are wide (a loaded machine may be late by a few buffers): the clip must
// play for at least most of its length and stop well before twice its length.
TEST_F(MixerAudioTest, PlayingFollowsTheClipsLength) {
  ASSERT_TRUE(audio) << (log.Lines().empty() ? "" : log.Lines().back());
  EXPECT_EQ(audio->Driver(), "dummy");
  const AudioClip clip = Tone(0.4);
  const auto start = Clock::now();
  const uint64_t handle = audio->Play(clip, 0.5f, false);
  ASSERT_NE(handle, 0u);
  EXPECT_TRUE(audio->IsPlaying(handle));
  const double played = PlayedFor(*audio, handle, start, 2.0);
  EXPECT_GT(played, 0.4 - 0.05);
  EXPECT_LT(played, 0.4 + 0.35);
}

TEST_F(MixerAudioTest, LoopPlaysUntilStopped) {
  ASSERT_TRUE(audio);
  const AudioClip clip = Tone(0.05);
  const uint64_t handle = audio->Play(clip, 1.0f, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(audio->IsPlaying(handle));
  audio->SetVolume(handle, 0.2f);
  audio->Stop(handle);
  EXPECT_FALSE(audio->IsPlaying(handle));
}

TEST_F(MixerAudioTest, ReusedChannelDoesNotAnswerForAnEarlierPlay) {
  ASSERT_TRUE(audio);
  const AudioClip clip = Tone(1.0);
  std::vector<uint64_t> first;
  for (int i = 0; i < 4; ++i) first.push_back(audio->Play(clip, 1.0f, false));
  EXPECT_EQ(audio->Play(clip, 1.0f, false), 0u) << "every channel busy: the sound is dropped";
  audio->Stop(first[1]);
  const uint64_t later = audio->Play(clip, 1.0f, false);  // takes the freed channel
  ASSERT_NE(later, 0u);
  EXPECT_NE(later, first[1]);
  EXPECT_TRUE(audio->IsPlaying(later));
  EXPECT_FALSE(audio->IsPlaying(first[1]));
  audio->Stop(first[1]);  // a stale handle leaves the new play alone
  EXPECT_TRUE(audio->IsPlaying(later));
  EXPECT_TRUE(audio->IsPlaying(first[0]));
}

TEST_F(MixerAudioTest, EmptyClipDoesNotPlay) {
  ASSERT_TRUE(audio);
  AudioClip empty;
  empty.name = "silence";
  EXPECT_EQ(audio->Play(empty, 1.0f, false), 0u);
  EXPECT_FALSE(audio->IsPlaying(0));
  EXPECT_NE(log.Lines().back().find("'silence'"), std::string::npos);
}

TEST_F(MixerAudioTest, ClipChangedInPlaceIsConvertedAgain) {
  ASSERT_TRUE(audio);
  AudioClip clip = Tone(0.05);
  const auto start = Clock::now();
  audio->Stop(audio->Play(clip, 1.0f, false));
  clip = Tone(0.5, 44100);  // same object, new sound
  const uint64_t handle = audio->Play(clip, 1.0f, false);
  EXPECT_GT(PlayedFor(*audio, handle, start, 2.0), 0.5 - 0.05);
}

}  // namespace
}  // namespace Engine
