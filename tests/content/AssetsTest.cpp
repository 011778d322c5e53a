/*
 * Checks the pictures and sounds that the content code generates, against tables of expected
 * sizes, scales, lengths and levels. The sprites and clips are each built once and shared by the
 * tests, while the repeatability tests build a second set to compare with the shared one. Further
 * tests look at properties the tables cannot hold, such as flat nine-slice middles, frames that
 * differ and effects that start and end quietly. The pixel map parser is tested on its own with
 * tiny palettes. A new sprite or clip needs a row in its table, because the table and the
 * generated map must have the same size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "content/art/PixelArt.h"
#include "content/sound/Synth.h"

namespace {

// Built on the first call and kept until the program ends, so references and iterators into the
// map stay valid across calls, and find() can be compared with end() from a separate call.
const std::map<std::string, Engine::Sprite>& Sprites() {
  static const auto sprites = Content::MakeSprites();
  return sprites;
}

const std::map<std::string, Engine::AudioClip>& Sounds() {
  static const auto sounds = Content::MakeSounds();
  return sounds;
}

struct SpriteCase {
  const char* name;
  int width;
  int height;
  bool shaped;   ///< not a full rectangle: must have clear pixels
  float ppu;     ///< 0 = not checked (UI)
};

// Names must be unique here: the size comparison at the end of the coverage test proves that
// nothing is left out only if no row repeats.
const SpriteCase Cases[] = {
    {"miner_walk_0", 16, 16, true, 20}, {"miner_walk_1", 16, 16, true, 20}, {"miner_walk_2", 16, 16, true, 20},
    {"miner_walk_3", 16, 16, true, 20}, {"miner_mine_0", 16, 16, true, 20}, {"miner_mine_1", 16, 16, true, 20},
    {"miner_mine_2", 16, 16, true, 20}, {"cart", 14, 9, true, 20},          {"veins", 32, 72, true, 20},
    {"house", 48, 44, true, 20},        {"wheel", 16, 16, true, 20},        {"ground", 32, 16, true, 20},
    {"rock_bg", 64, 32, true, 10},      {"sky", 4, 64, false, 1},           {"cloud_0", 32, 14, true, 20},
    {"cloud_1", 40, 16, true, 20},      {"cloud_2", 24, 12, true, 20},      {"gold_gem", 12, 12, true, 0},
    {"red_gem", 24, 24, true, 0},       {"red_gem_empty", 24, 24, true, 0}, {"red_gem_small", 12, 12, true, 0},
    {"flag_uk", 16, 11, true, 0},       {"flag_es", 16, 11, true, 0},       {"flag_pt", 16, 11, true, 0},
    {"flag_it", 16, 11, true, 0},       {"flag_de", 16, 11, true, 0},       {"flag_fr", 16, 11, true, 0},
    {"music_on", 16, 16, true, 0},      {"music_off", 16, 16, true, 0},     {"sound_on", 16, 16, true, 0},
    {"sound_off", 16, 16, true, 0},     {"switch_on", 16, 16, true, 0},     {"switch_off", 16, 16, true, 0},
    {"video_0", 24, 16, true, 0},       {"video_1", 24, 16, true, 0},
    {"video_2", 24, 16, true, 0},       {"video_3", 24, 16, true, 0},       {"video_disabled", 24, 16, true, 0},
    {"icon_settings", 16, 16, true, 0}, {"icon_leaderboard", 16, 16, true, 0},
    {"icon_achievements", 16, 16, true, 0}, {"icon_close", 10, 10, true, 0}, {"icon_ascend", 16, 16, true, 0},
    {"icon_statistics", 16, 16, true, 0}, {"app_icon", 32, 32, true, 0},      {"ui_panel", 12, 12, true, 0},
    {"ui_button", 12, 12, true, 0},
    {"ui_row", 12, 12, true, 0},        {"ui_bar", 12, 12, true, 0},
};

// Sprites listed here must have a border above 0, and every other row of Cases must have a border
// of 0, so a new nine-slice has to be added to both tables.
const char* const NineSlices[] = {"ui_panel", "ui_button", "ui_row", "ui_bar"};

// Pixels lie row by row: in an image 12 wide, x 3 and y 2 give index 2 * 12 + 3 = 27. Nothing
// checks the range, so callers must keep x and y inside the image.
uint32_t Pixel(const Engine::Image& img, int x, int y) {
  return img.pixels[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)];
}

TEST(PixelArtTest, EverySpriteExistsWithItsSizeAndCoverage) {
  for (const SpriteCase& c : Cases) {
    SCOPED_TRACE(c.name);
    const auto found = Sprites().find(c.name);
    ASSERT_NE(found, Sprites().end());
    const Engine::Sprite& s = found->second;
    EXPECT_EQ(s.name, c.name);
    ASSERT_NE(s.image, nullptr);
    EXPECT_EQ(s.image->width, c.width);
    EXPECT_EQ(s.image->height, c.height);
    // A fatal check, like the ones for the map entry and the image, because the counts below mean
    // nothing if the buffer does not match the size.
    ASSERT_EQ(s.image->pixels.size(), static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
    if (c.ppu > 0) {
      EXPECT_FLOAT_EQ(s.pixelsPerUnit, c.ppu);
    }
    // Alpha is the lowest byte. Half-transparent pixels count as neither opaque nor clear, so a
    // sprite that is not shaped may still contain them.
    size_t opaque = 0, clear = 0;
    for (uint32_t p : s.image->pixels) {
      if ((p & 0xFFu) == 0xFFu) ++opaque;
      if ((p & 0xFFu) == 0) ++clear;
    }
    // The division is in whole numbers: a 16 x 16 sprite has 256 pixels, the limit is 25, and at
    // least 26 must be opaque.
    EXPECT_GT(opaque, s.image->pixels.size() / 10) << "mostly empty";
    if (c.shaped) {
      EXPECT_GT(clear, 0u);
    } else {
      EXPECT_EQ(clear, 0u);
    }
  }
  EXPECT_EQ(Sprites().size(), std::size(Cases)) << "a sprite without a test case";
}

TEST(PixelArtTest, NineSlicesStretchOnlyFlatMiddles) {
  for (const char* name : NineSlices) {
    SCOPED_TRACE(name);
    const Engine::Sprite& s = Sprites().at(name);
    const Engine::Image& img = *s.image;
    ASSERT_GT(s.border, 0);
    // Leaves at least one pixel between the two borders, which also keeps the reads at s.border
    // inside the image. For a sprite 12 across the border can be 5 at most.
    ASSERT_LT(s.border * 2, img.width);
    ASSERT_LT(s.border * 2, img.height);
    // The stretched bands must not change along their stretch, or scaling smears them.
    for (int y = 0; y < img.height; ++y)
      for (int x = s.border; x < img.width - s.border; ++x) EXPECT_EQ(Pixel(img, x, y), Pixel(img, s.border, y));
    // The same check turned on its side: within each column, the rows between the borders must all
    // equal the first of them.
    for (int x = 0; x < img.width; ++x)
      for (int y = s.border; y < img.height - s.border; ++y) EXPECT_EQ(Pixel(img, x, y), Pixel(img, x, s.border));
  }
  for (const SpriteCase& c : Cases) {
    // Wrapping n in a std::string compares the characters; comparing the two char pointers would
    // compare addresses.
    const bool nine = std::find_if(std::begin(NineSlices), std::end(NineSlices),
                                   [&](const char* n) { return std::string(n) == c.name; }) != std::end(NineSlices);
    if (!nine) {
      EXPECT_EQ(Sprites().at(c.name).border, 0) << c.name;
    }
  }
}

TEST(PixelArtTest, AnimationFramesDifferAndStatesAreDistinct) {
  // Each group is compared pair by pair, so the five video sprites make 10 comparisons and not
  // just those between neighbours.
  const std::vector<std::vector<std::string>> groups = {
      {"miner_walk_0", "miner_walk_1", "miner_walk_2", "miner_walk_3"},
      {"miner_mine_0", "miner_mine_1", "miner_mine_2"},
      {"video_0", "video_1", "video_2", "video_3", "video_disabled"},
      {"music_on", "music_off"},
      {"sound_on", "sound_off"},
      {"switch_on", "switch_off"},
      {"red_gem", "red_gem_empty"},
  };
  for (const auto& group : groups)
    for (size_t a = 0; a < group.size(); ++a)
      for (size_t b = a + 1; b < group.size(); ++b)
        EXPECT_NE(Sprites().at(group[a]).image->pixels, Sprites().at(group[b]).image->pixels)
            << group[a] << " equals " << group[b];
  // The gauge fills the empty gem shape: both must cover exactly the same pixels.
  const auto& full = Sprites().at("red_gem").image->pixels;
  const auto& empty = Sprites().at("red_gem_empty").image->pixels;
  // Only alpha is compared, since the colours have to differ for the pair to pass the check above.
  // Indexing both by one counter relies on their equal size.
  for (size_t i = 0; i < full.size(); ++i) EXPECT_EQ(full[i] & 0xFFu, empty[i] & 0xFFu) << "pixel " << i;
}

TEST(PixelArtTest, OutputIsDeterministic) {
  // A fresh build, since comparing Sprites() with itself would only compare the cached map with
  // itself.
  const auto again = Content::MakeSprites();
  for (const auto& [name, sprite] : Sprites()) EXPECT_EQ(again.at(name).image->pixels, sprite.image->pixels) << name;
}

TEST(PixelMapTest, BuildsPixelsFromPaletteRows) {
  const Content::Palette palette = {{'a', 0x11223344u}, {'b', 0xAABBCCFFu}};
  // The dot is not in the palette and still gives 0, a fully clear pixel. The first string fills
  // indices 0 to 2 and the second 3 to 5.
  const Engine::Image img = Content::ImageFromMap({"a.b", "bba"}, palette);
  ASSERT_EQ(img.width, 3);
  ASSERT_EQ(img.height, 2);
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0x11223344u, 0u, 0xAABBCCFFu, 0xAABBCCFFu, 0xAABBCCFFu, 0x11223344u}));
}

TEST(PixelMapTest, RejectsUndefinedCharactersAndRaggedRows) {
  const Content::Palette palette = {{'a', 0xFFFFFFFFu}};
  EXPECT_THROW(Content::ImageFromMap({"aa", "aX"}, palette), std::invalid_argument);
  EXPECT_THROW(Content::ImageFromMap({"aaa", "aa"}, palette), std::invalid_argument);
  // Caught by hand because the message matters too: it must name the offending character. The dots
  // in both rows are legal, so 'q' is the only one to report.
  try {
    Content::ImageFromMap({".a", "q."}, palette);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("'q'"), std::string::npos) << e.what();
  }
}

struct SoundCase {
  const char* name;
  double seconds;
  double maxPeak;  ///< fraction of full scale
};

const SoundCase SoundCases[] = {
    {"tap", 0.09, 0.95}, {"gem", 0.35, 0.95}, {"ascend", 1.4, 0.95}, {"music", 16.0, 0.5}, {"click", 0.04, 0.95},
};

TEST(SynthTest, EveryClipHasItsLengthAndLevel) {
  for (const SoundCase& c : SoundCases) {
    SCOPED_TRACE(c.name);
    const auto found = Sounds().find(c.name);
    ASSERT_NE(found, Sounds().end());
    const Engine::AudioClip& clip = found->second;
    EXPECT_EQ(clip.name, c.name);
    EXPECT_EQ(clip.sampleRate, 44100);
    // The tolerance is a tenth of the length: 1.6 seconds for the music, but only 0.004 for the
    // click.
    EXPECT_NEAR(clip.Seconds(), c.seconds, c.seconds * 0.1);
    // Must stay ahead of the division by the sample count below.
    ASSERT_FALSE(clip.samples.empty());
    int peak = 0;
    double energy = 0.0;
    for (int16_t s : clip.samples) {
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      // Summed as double because one full-scale sample squared is already about 1.07e9, and a few
      // of them would overflow an int.
      energy += static_cast<double>(s) * static_cast<double>(s);
    }
    const double rms = std::sqrt(energy / static_cast<double>(clip.samples.size()));
    EXPECT_LT(peak, 32767) << "clipped";
    // The limit is cut to a whole number: 0.5 allows a peak of 16383 and 0.95 allows 31128.
    EXPECT_LE(peak, static_cast<int>(c.maxPeak * 32767.0));
    EXPECT_GT(rms, 300.0) << "silent";
  }
  EXPECT_EQ(Sounds().size(), std::size(SoundCases));
}

TEST(SynthTest, EffectsStartAndEndQuietAndAreRepeatable) {
  // The music is not held to this. The limit of 330 is about one percent of full scale, as a clip
  // that starts or stops far from zero is heard as a click.
  for (const char* name : {"tap", "gem", "ascend", "click"}) {
    const auto& s = Sounds().at(name).samples;
    EXPECT_LT(std::abs(static_cast<int>(s.front())), 330) << name;
    EXPECT_LT(std::abs(static_cast<int>(s.back())), 330) << name;
  }
  EXPECT_EQ(Content::MakeSounds().at("tap").samples, Sounds().at("tap").samples);
}

}  // namespace
