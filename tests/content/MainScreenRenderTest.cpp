// Draws the real main screen headless and looks at the pixels: not blank, and the balance
// text drawn inside the box the layout gives it.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/FontLibrary.h"
#include "engine/render/Screenshot.h"
#include "game/core/GameIdentity.h"
#include "tests/GameFixture.h"

namespace {

uint32_t At(const Engine::Image& image, int x, int yFromBottom) {
  const int row = image.height - 1 - yFromBottom;
  return image.pixels[static_cast<std::size_t>(row * image.width + x)];
}

/// Pixels of the balance's gold colour (red high, blue low) inside a screen box.
int GoldPixels(const Engine::Image& image, float cx, float cy, float w, float h) {
  int count = 0;
  for (int y = static_cast<int>(cy - h / 2); y < static_cast<int>(cy + h / 2); ++y) {
    for (int x = static_cast<int>(cx - w / 2); x < static_cast<int>(cx + w / 2); ++x) {
      const uint32_t p = At(image, x, y);
      const int r = static_cast<int>(p >> 24), g = static_cast<int>((p >> 16) & 0xFF), b = static_cast<int>((p >> 8) & 0xFF);
      if (r > 200 && g > 160 && b < 120) ++count;
    }
  }
  return count;
}

TEST(MainScreenRenderTest, TheScreenIsDrawnAndTheBalanceStandsInItsBox) {
  App::Testing::GameFixture f;
  f.Run("frames 2");
  Engine::FontLibrary fonts(f.AppRef().GetLog(), Vendrisk::GameIdentity());
  const Engine::Image shot = Engine::RenderToImage(f.AppRef().Scene(), fonts);
  ASSERT_EQ(shot.width, 720);
  ASSERT_EQ(shot.height, 1280);
  std::set<uint32_t> colours(shot.pixels.begin(), shot.pixels.end());
  EXPECT_GT(colours.size(), 200u) << "a drawn screen has many colours";

  const Engine::GameObject& balance = f.Ui().TextGoldGems->Object();
  const Engine::Vec3 c = balance.Position();
  const Engine::Vec2 s = balance.Size();
  const int inside = GoldPixels(shot, c.x, c.y, s.x, s.y);
  EXPECT_GT(inside, 30) << "the balance text is drawn in its box";

  // A larger balance draws more of its colour in the same box.
  f.Ui().UpdateTextGoldGems(1234567.0);
  const Engine::Image bigger = Engine::RenderToImage(f.AppRef().Scene(), fonts);
  EXPECT_GT(GoldPixels(bigger, c.x, c.y, s.x, s.y), inside);
}

}  // namespace
