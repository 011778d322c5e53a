/*
 * Holds the sound clips made by the fast path to the ones computed straight from the formulas,
 * sample by sample, with fixed lengths checked for two of them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/sound/Synth.h"

namespace {

TEST(SynthTest, FastClipsEqualTheFormulasToWithinRounding) {
  const auto fast = Content::MakeSounds();
  const auto reference = Content::MakeSoundsByFormula();
  // The loop walks the reference clips only, so this count is what notices a surplus fast clip.
  ASSERT_EQ(fast.size(), 5u);
  for (const auto& [name, clip] : reference) {
    SCOPED_TRACE(name);
    const Engine::AudioClip& f = fast.at(name);
    ASSERT_EQ(f.samples.size(), clip.samples.size());
    EXPECT_EQ(f.sampleRate, 44100);
    int worst = 0;
    int loudest = 0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
      worst = std::max(worst, std::abs(f.samples[i] - clip.samples[i]));
      loudest = std::max(loudest, std::abs(static_cast<int>(clip.samples[i])));
    }
    EXPECT_LE(worst, 1) << "one step of 16 bits at most";
    EXPECT_GT(loudest, 10000) << "a sound, not silence";
  }
  EXPECT_NEAR(fast.at("music").Seconds(), 16.0, 1e-4);
  EXPECT_NEAR(fast.at("tap").Seconds(), 0.09, 1e-4);
}

}  // namespace
