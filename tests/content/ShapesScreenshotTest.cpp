// The main screen and each panel drawn on the displays a player has: three phones, a tablet and
// the window on a small and on a common screen, as the display shows them (scaled, between bars
// where its shape is wider than the screen's). The pictures are kept in the build folder
// (layout-shots/) to be looked at; the test checks what a picture shows of the layout: the
// screen drawn to the display's edges where its shape allows, bars only where it does not, and
// the ground whole at any scale.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <string>

#include "app/lib/Overlays.h"
#include "content/GameScene.h"
#include "engine/render/Screenshot.h"
#include "tests/GameFixture.h"
#include "tests/content/Screens.h"

namespace {

using App::Testing::GameFixture;
using Tests::Display;
using Tests::DisplayTestName;
using Tests::Displays;
using Tests::Screen;
using Tests::Screens;

uint32_t At(const Engine::Image& image, int x, int y) { return image.pixels[static_cast<std::size_t>(y * image.width + x)]; }
bool Black(uint32_t p) { return (p >> 8) == 0; }
/// The camera's sky-blue background, which shows only where the world leaves a gap.
bool Background(uint32_t p) {
  const int r = static_cast<int>(p >> 24), g = static_cast<int>((p >> 16) & 0xFF), b = static_cast<int>((p >> 8) & 0xFF);
  return b > r + 80 && b > g + 40;
}

void Save(const Engine::Image& image, const std::filesystem::path& file) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32,
                                                      image.width * 4, SDL_PIXELFORMAT_RGBA8888);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0) << file;
  SDL_FreeSurface(s);
}

class ShapesScreenshotTest : public testing::TestWithParam<Display> {};


TEST_P(ShapesScreenshotTest, EveryScreenFillsTheDisplayAndTheGroundIsWhole) {
  const Display& d = GetParam();
  const std::filesystem::path folder = std::filesystem::path(DV_BINARY_DIR) / "layout-shots";
  std::filesystem::create_directories(folder);
  GameFixture::Options o;
  o.screenHeight = Content::ScreenHeightFor(static_cast<float>(d.width), static_cast<float>(d.height));
  GameFixture f(o);
  f.Run("frames 30");
  const Engine::PictureSize size{d.width * d.pixelRatio, d.height * d.pixelRatio};
  // Where the screen lies on the display: scaled to fit, in the middle.
  const float H = f.AppRef().ScreenHeight();
  const float scale = std::min(static_cast<float>(size.width) / 720, static_cast<float>(size.height) / H);
  const int left = static_cast<int>((static_cast<float>(size.width) - 720 * scale) / 2);
  const int top = static_cast<int>((static_cast<float>(size.height) - H * scale) / 2);
  for (const Screen& screen : Screens) {
    SCOPED_TRACE(screen.name);
    f.Run(screen.show);
    const Engine::Image shot = Engine::RenderToImage(f.AppRef().Scene(), f.AppRef().Fonts(),
                                                     [&f](Engine::Renderer& r) { App::DrawOverlays(f.AppRef(), r); }, size);
    ASSERT_EQ(shot.width, size.width);
    ASSERT_EQ(shot.height, size.height);
    Save(shot, folder / (std::string(d.name) + "-" + screen.name + ".png"));
    // Bars only where the display is wider or taller than the screen can be, none elsewhere.
    int barRows = 0;
    for (int y = 0; y < shot.height; ++y) {
      bool bar = true;
      for (int k = 1; k < 8; ++k) bar = bar && Black(At(shot, shot.width * k / 8, y));
      barRows += bar ? 1 : 0;
    }
    EXPECT_LE(barRows, 2 * top + 2) << "rows of bars across the middle";
    if (left > 2) {
      EXPECT_TRUE(Black(At(shot, left / 2, shot.height / 2))) << "a display wider than the screen shows it between bars";
      EXPECT_FALSE(Black(At(shot, left + 4, shot.height / 2)));
    } else {
      EXPECT_FALSE(Black(At(shot, 1, 1)) && Black(At(shot, shot.width - 2, shot.height - 2))) << "the screen reaches the corners";
    }
    // The ground strip under the mine (over the rows, 560 to 640 pixels up the screen) has no
    // gap between its tiles at this scale.
    if (screen.show[0] == 0) {
      int gaps = 0;
      for (float gy = 566; gy < 636; gy += 2) {
        const int y = top + static_cast<int>((H - gy) * scale);
        for (int x = left; x < shot.width - left; ++x) gaps += Background(At(shot, x, y)) ? 1 : 0;
      }
      EXPECT_EQ(gaps, 0) << "pixels of the sky behind the ground show through it";
      // Where the rows scroll: moved to their end, they draw nothing over their window (the
      // ground and the toggle's strip over it stay as they were).
      Engine::ScrollView& rows = *f.AppRef().Handles().rows;
      if (rows.MostOffset() > 0) {
        rows.ScrollTo(rows.MostOffset());
        const Engine::Image scrolled = Engine::RenderToImage(f.AppRef().Scene(), f.AppRef().Fonts(),
                                                             [&f](Engine::Renderer& r) { App::DrawOverlays(f.AppRef(), r); }, size);
        Save(scrolled, folder / (std::string(d.name) + "-main-scrolled.png"));
        const float viewTop = rows.Object().Position().y + rows.Object().Size().y / 2;
        int changed = 0;
        for (float gy = viewTop + 2; gy < viewTop + 60; gy += 2) {
          const int y = top + static_cast<int>((H - gy) * scale);
          for (int x = left; x < shot.width - left; ++x) changed += At(shot, x, y) != At(scrolled, x, y) ? 1 : 0;
        }
        EXPECT_EQ(changed, 0) << "pixels over the rows' window changed when they scrolled";
        rows.ScrollTo(0);
      }
    }
    // A service screen's list stays inside its frame: nothing of its cream text in the screen's
    // lowest 12 pixels, under the frame.
    if (std::string(screen.name) == "leaderboards" || std::string(screen.name) == "achievements") {
      int cream = 0;
      for (int y = top + static_cast<int>((H - 12) * scale); y < top + static_cast<int>(H * scale); ++y) {
        for (int x = left; x < shot.width - left; ++x) {
          const uint32_t p = At(shot, x, y);
          cream += (p >> 24) > 235 && ((p >> 16) & 0xFF) > 225 && ((p >> 8) & 0xFF) > 190 ? 1 : 0;
        }
      }
      EXPECT_EQ(cream, 0) << "text of the list under its frame";
    }
    f.Run(screen.hide);
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, ShapesScreenshotTest, testing::ValuesIn(Displays), DisplayTestName);

}  // namespace
