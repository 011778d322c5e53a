// The software renderer's kept picture of the still screen: frame after frame, what a renderer
// that keeps it draws is what a new renderer draws of the same scene, pixel for pixel; and a
// sprite reaching past the screen's edge lands where the camera puts it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/render/RenderFixture.h"

namespace Engine {
namespace {

using Testing::At;
using Testing::RenderFixture;
using Testing::Rgba;
using Testing::Solid;

/// A software renderer on a surface of its own: the window's screen, w x h pixels, showing the
/// 720 x 1280 logical screen scaled and letterboxed as the window does.
struct Screen {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* target = nullptr;
  Screen(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    target = SDL_CreateSoftwareRenderer(surface);
    SDL_RenderSetLogicalSize(target, Renderer::ScreenWidth, Renderer::ScreenHeight);
  }
  ~Screen() {
    SDL_DestroyRenderer(target);
    SDL_FreeSurface(surface);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
      out.insert(out.end(), row, row + surface->w);
    }
    return out;
  }
};

/// The scene as a new renderer draws it on a new screen of that size.
std::vector<uint32_t> Fresh(const Scene& scene, FontLibrary& fonts, int w, int h) {
  Screen screen(w, h);
  {
    Renderer renderer(screen.target, fonts);
    renderer.Draw(scene);
    SDL_RenderPresent(screen.target);
  }
  return screen.Pixels();
}

/// A picture of 4 x 4 texels with a see-through corner and a half-transparent texel.
std::shared_ptr<const Image> Pattern(uint32_t a, uint32_t b) {
  auto image = std::make_shared<Image>(*Solid(4, 4, a));
  for (int i = 0; i < 16; ++i) {
    if ((i + i / 4) % 2 == 1) image->pixels[static_cast<std::size_t>(i)] = b;
  }
  image->pixels[0] = 0;
  image->pixels[5] = (b & 0xFFFFFF00u) | 0x80u;
  return image;
}

TEST(StillPictureTest, EachFrameIsWhatANewRendererDraws) {
  // At the logical size, and in the first window (389 x 691: scaled, with a bar each side).
  for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{389, 691}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    RenderFixture f;
    const Sprite* pattern = f.MakeSprite(Pattern(Rgba(200, 40, 40), Rgba(40, 200, 90)), 20);
    const Sprite* other = f.MakeSprite(Pattern(Rgba(230, 220, 60), Rgba(30, 30, 160)), 10);
    // A cloud that drifts under a rock (drawn after it, over it), a rock on the screen's edge,
    // a house apart from both, and a caption that changes now and then over the rock.
    GameObject& cloud = f.scene->CreateObject("Cloud");
    cloud.SetPosition({-3.8f, 0.95f, 0});
    cloud.AddComponent<SpriteRenderer>().sprite = pattern;
    cloud.GetComponent<SpriteRenderer>()->sortingOrder = -5;
    GameObject& rock = f.scene->CreateObject("Rock");
    rock.SetPosition({-3.4f, 0.9f, 0});
    rock.AddComponent<SpriteRenderer>().sprite = other;
    GameObject& house = f.scene->CreateObject("House");
    house.SetPosition({2.0f, -2.0f, 0});
    house.AddComponent<SpriteRenderer>().sprite = pattern;
    GameObject& canvas = f.MakeCanvas();
    GameObject& label = f.MakeWidget(canvas, {100, 740}, {200, 60});
    Text& text = label.AddComponent<Text>();
    text.text = "0";
    text.fontSize = 30;
    text.outline = true;
    f.MakeWidget(canvas, {600, 200}, {100, 100}).AddComponent<ImageWidget>().color = {0.2f, 0.6f, 0.9f, 0.7f};

    Screen screen(w, h);
    Renderer kept(screen.target, f.fonts);
    ASSERT_TRUE(kept.KeepsStillPicture());
    std::size_t fewestLive = 1000;
    for (int frame = 0; frame < 120; ++frame) {
      cloud.SetPosition({-3.8f + 0.013f * static_cast<float>(frame), 0.95f, 0});
      if (frame % 50 == 49) text.text = std::to_string(frame);
      kept.Draw(*f.scene);
      SDL_RenderPresent(screen.target);
      if (frame % 7 != 6) continue;
      ASSERT_EQ(screen.Pixels(), Fresh(*f.scene, f.fonts, w, h)) << "frame " << frame;
      fewestLive = std::min(fewestLive, kept.LiveItems());
    }
    // The house and the image stood still all along; the rock lies over the cloud's path.
    EXPECT_EQ(kept.DrawnItems(), 6u);
    EXPECT_LE(fewestLive, 2u) << "only the cloud and the rock over it are drawn each frame";
    EXPECT_GE(kept.StillPictureRedraws(), 1u);
    EXPECT_LE(kept.StillPictureRedraws(), 8u);
  }
}

TEST(StillPictureTest, ASpriteOverTheEdgeShowsItsTexelsWhereTheCameraPutsThem) {
  RenderFixture f;
  // 4 x 4 texels of 5 pixels; its left edge 7 pixels past the screen's left edge, its top 3
  // pixels past the top.
  GameObject& o = f.scene->CreateObject("Edge");
  o.SetPosition({(3.0f - 360.0f) / 100, (1273.0f - 640.0f) / 100, 0});
  o.AddComponent<SpriteRenderer>().sprite = f.MakeSprite(Pattern(Rgba(200, 40, 40), Rgba(40, 200, 90)), 20);
  const Image shot = f.Render();
  const auto texel = [](int column, int row) {
    const int i = row * 4 + column;
    return (i + i / 4) % 2 == 1 ? Rgba(40, 200, 90) : Rgba(200, 40, 40);
  };
  // Screen column x shows texel column (x + 7) / 5; screen row from the top y, texel row (y + 3) / 5.
  for (int x = 0; x < 13; ++x) {
    for (int y = 0; y < 17; ++y) {
      const int column = (x + 7) / 5;
      const int row = (y + 3) / 5;
      if (row * 4 + column == 0 || row * 4 + column == 5) continue;  // see-through texels
      EXPECT_EQ(At(shot, x, 1279 - y), texel(column, row)) << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(At(shot, 13, 1279), RenderFixture::Background);
  EXPECT_EQ(At(shot, 0, 1279 - 17), RenderFixture::Background);
}

}  // namespace
}  // namespace Engine
