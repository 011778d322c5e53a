// The software renderer's kept picture of the still screen: frame after frame, what a renderer
// that keeps it draws is what a new renderer draws of the same scene, pixel for pixel; and a
// sprite reaching past the screen's edge lands where the camera puts it.
#include <SDL.h>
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

  /// 0x00RRGGBB: the fourth byte of a pixel is not shown (nor kept in a screenshot).
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < surface->w; ++x) out.push_back(row[x] & 0xFFFFFFu);
    }
    return out;
  }
};

/// The scene as a new renderer draws it on a new screen of that size, every drawing straight
/// onto the screen as SDL draws it.
std::vector<uint32_t> Fresh(const Scene& scene, FontLibrary& fonts, int w, int h) {
  Screen screen(w, h);
  {
    Renderer renderer(screen.target, fonts);
    renderer.SetKeepFrame(false);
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
  // At the logical size, in the first window (389 x 691: scaled, a bar of a pixel), and in a
  // wider one (bars each side, which a copy may reach into).
  for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{389, 691}, std::pair{500, 691}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    RenderFixture f;
    const Sprite* pattern = f.MakeSprite(Pattern(Rgba(200, 40, 40), Rgba(40, 200, 90)), 20);
    const Sprite* other = f.MakeSprite(Pattern(Rgba(230, 220, 60), Rgba(30, 30, 160)), 10);
    const Sprite* framed = f.MakeSprite(Pattern(Rgba(90, 90, 200), Rgba(250, 250, 250)), 100, 1);
    // A cloud (with a half-transparent texel) that drifts in from past the screen's edge,
    // under a rock on the edge, a mirrored rock and a half-transparent framed panel, a filled
    // bar and a caption that changes now and then; a house and a square apart from it all,
    // the square changing its colour once.
    GameObject& cloud = f.scene->CreateObject("Cloud");
    cloud.SetPosition({-3.8f, 0.95f, 0});
    cloud.AddComponent<SpriteRenderer>().sprite = pattern;
    cloud.GetComponent<SpriteRenderer>()->sortingOrder = -5;
    GameObject& rock = f.scene->CreateObject("Rock");
    rock.SetPosition({-3.4f, 0.9f, 0});
    rock.AddComponent<SpriteRenderer>().sprite = other;
    GameObject& mirrored = f.scene->CreateObject("Mirrored");
    mirrored.SetPosition({-2.75f, 1.0f, 0});
    mirrored.AddComponent<SpriteRenderer>().sprite = other;
    mirrored.GetComponent<SpriteRenderer>()->flipX = true;
    // Miners walking left (mirrored), one coming in from past the edge: a picture with clear
    // texels only, stretched, and one drawn at its own size with a half-transparent texel.
    auto clearCorner = std::make_shared<Image>(*Solid(4, 4, Rgba(250, 200, 20)));
    clearCorner->pixels[3] = 0;
    clearCorner->pixels[6] = Rgba(20, 90, 200);
    GameObject& walker = f.scene->CreateObject("Walker");
    SpriteRenderer& walkerSprite = walker.AddComponent<SpriteRenderer>();
    walkerSprite.sprite = f.MakeSprite(clearCorner, 10);
    walkerSprite.flipX = true;
    auto native = std::make_shared<Image>(*Solid(44, 44, Rgba(120, 60, 200)));
    for (int y = 0; y < 44; ++y) {
      for (int x = 0; x < 44; ++x) {
        uint32_t& texel = native->pixels[static_cast<std::size_t>(y * 44 + x)];
        if (x < 9) texel = Rgba(240, 240, 100);
        if (x + y < 6) texel = 0;
        if (x == 20) texel = Rgba(240, 240, 100) & 0xFFFFFF70u;
      }
    }
    GameObject& large = f.scene->CreateObject("Large");
    large.SetPosition({1.1f, -1.4f, 0});
    SpriteRenderer& largeSprite = large.AddComponent<SpriteRenderer>();
    largeSprite.sprite = f.MakeSprite(native, 100);
    largeSprite.flipX = true;
    // A half-transparent picture standing past the right edge in plain view.
    GameObject& edge = f.scene->CreateObject("Edge");
    edge.SetPosition({3.55f, -0.5f, 0});
    edge.AddComponent<SpriteRenderer>().sprite = pattern;
    GameObject& house = f.scene->CreateObject("House");
    house.SetPosition({2.0f, -2.0f, 0});
    house.AddComponent<SpriteRenderer>().sprite = pattern;
    GameObject& canvas = f.MakeCanvas();
    ImageWidget& panel = f.MakeWidget(canvas, {130, 735}, {250, 50}).AddComponent<ImageWidget>();
    panel.sprite = framed;
    panel.color = {1, 1, 1, 0.85f};
    ImageWidget& bar = f.MakeWidget(canvas, {230, 745}, {120, 30}).AddComponent<ImageWidget>();
    bar.sprite = other;
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillAmount = 0.6f;
    GameObject& label = f.MakeWidget(canvas, {100, 740}, {200, 60});
    Text& text = label.AddComponent<Text>();
    text.text = "0";
    text.fontSize = 30;
    text.outline = true;
    // A gain rising over the mine, outlined.
    GameObject& gain = f.MakeWidget(canvas, {480, 500}, {160, 50});
    Text& gainText = gain.AddComponent<Text>();
    gainText.text = "+100.00";
    gainText.fontSize = 26;
    gainText.outline = true;
    gainText.color = {1, 0.9f, 0.3f, 1};
    ImageWidget& square = f.MakeWidget(canvas, {600, 200}, {100, 100}).AddComponent<ImageWidget>();
    square.color = {0.2f, 0.6f, 0.9f, 0.7f};

    Screen screen(w, h);
    Renderer kept(screen.target, f.fonts);
    ASSERT_TRUE(kept.KeepsFrame());
    uint64_t most = 0;
    for (int frame = 0; frame < 120; ++frame) {
      cloud.SetPosition({-3.8f + 0.013f * static_cast<float>(frame), 0.95f, 0});
      walker.SetPosition({-3.7f + 0.0117f * static_cast<float>(frame), -0.3f, 0});
      large.SetPosition({1.1f - 0.0093f * static_cast<float>(frame), -1.4f, 0});
      gain.SetPosition({480, 500 + 1.3f * static_cast<float>(frame), 0});
      if (frame % 50 == 49) text.text = std::to_string(frame);
      if (frame == 80) square.color = {0.9f, 0.6f, 0.2f, 0.7f};
      kept.Draw(*f.scene);
      SDL_RenderPresent(screen.target);
      if (frame > 0) most = std::max(most, kept.RedrawnPixels());
      if (frame % 7 != 6 && frame != 80) continue;
      ASSERT_EQ(screen.Pixels(), Fresh(*f.scene, f.fonts, w, h)) << "frame " << frame;
    }
    EXPECT_EQ(kept.DrawnItems(), 13u);
    EXPECT_EQ(kept.FullRedraws(), 1u) << "drawn whole once, then only where something changed";
    // The paths of the cloud, the walkers and the gain, the caption and the square: a small part of the screen.
    EXPECT_LT(most * 10, static_cast<uint64_t>(w) * static_cast<uint64_t>(h));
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

TEST(StillPictureTest, AMirroredSpriteInAWindowWithBarsLandsWhereTheCameraPutsIt) {
  // 500 x 691: the screen scaled by 691 / 1280 between bars of 56 pixels. A mirrored sprite
  // 40 logical pixels wide from x = 200 shows from 56 + 107 to 56 + 107 + 21, as a plain one.
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "plain");
    RenderFixture f;
    GameObject& o = f.scene->CreateObject("Miner");
    o.SetPosition({(220.0f - 360.0f) / 100, 0, 0});
    SpriteRenderer& sprite = o.AddComponent<SpriteRenderer>();
    sprite.sprite = f.MakeSprite(Solid(4, 4, Rgba(250, 200, 20)), 10);
    sprite.flipX = mirrored;
    Screen screen(500, 691);
    Renderer renderer(screen.target, f.fonts);
    renderer.Draw(*f.scene);
    SDL_RenderPresent(screen.target);
    const std::vector<uint32_t> pixels = screen.Pixels();
    int first = -1, last = -1;
    for (int x = 0; x < 500; ++x) {
      if (pixels[static_cast<std::size_t>(345 * 500 + x)] != 0xFAC814u) continue;
      if (first < 0) first = x;
      last = x;
    }
    EXPECT_NEAR(first, 163, 1);
    EXPECT_NEAR(last, 183, 1);
  }
}

}  // namespace
}  // namespace Engine
