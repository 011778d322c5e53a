#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Widgets.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "game/core/GameIdentity.h"
#include "tests/engine/EngineFixture.h"

namespace Engine::Testing {

/// 0xRRGGBBAA of a colour, as the pictures hold them.
constexpr uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return (uint32_t{r} << 24) | (uint32_t{g} << 16) | (uint32_t{b} << 8) | a;
}

/// A picture of w x h pixels of one colour.
inline std::shared_ptr<const Image> Solid(int w, int h, uint32_t rgba) {
  auto image = std::make_shared<Image>();
  image->width = w;
  image->height = h;
  image->pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), rgba);
  return image;
}

/// A headless scene with a camera at the origin (100 pixels per unit) and a dark background,
/// drawn with the software renderer.
struct RenderFixture : EngineFixture {
  static constexpr uint32_t Background = Rgba(0x20, 0x30, 0x40);
  FontLibrary fonts{log, Vendrisk::GameIdentity()};  // the game's fonts: the pixel font among them
  Camera* camera = nullptr;

  RenderFixture() {
    GameObject& eye = scene->CreateObject("Main Camera");
    eye.SetPosition({0, 0, -10});
    camera = &eye.AddComponent<Camera>();
    camera->background = {0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1};
  }

  /// Keeps a sprite alive for the scene's renderers.
  const Sprite* MakeSprite(std::shared_ptr<const Image> image, float pixelsPerUnit = 100, int border = 0) {
    auto sprite = std::make_unique<Sprite>();
    sprite->name = "test" + std::to_string(sprites.size());
    sprite->image = std::move(image);
    sprite->pixelsPerUnit = pixelsPerUnit;
    sprite->border = border;
    sprites.push_back(std::move(sprite));
    return sprites.back().get();
  }

  GameObject& MakeCanvas(int sortingOrder = 0) {
    GameObject& root = scene->CreateObject("Canvas");
    root.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return root;
  }

  /// A widget object under the canvas: box centred at (x, y) screen pixels, bottom-left origin.
  GameObject& MakeWidget(GameObject& canvas, Vec2 centre, Vec2 size) {
    GameObject& o = scene->CreateObject("Widget", &canvas);
    o.SetPosition({centre.x, centre.y, 0});
    o.SetSize(size);
    return o;
  }

  Image Render() { return RenderToImage(*scene, fonts); }

  std::vector<std::unique_ptr<Sprite>> sprites;
};

/// The pixel at (x, y) of the logical screen, y counted from the bottom.
inline uint32_t At(const Image& image, int x, int y) {
  return image.pixels.at(static_cast<std::size_t>(image.height - 1 - y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x));
}

/// Channels of a pixel.
inline int Red(uint32_t p) { return static_cast<int>(p >> 24); }
inline int Green(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int Blue(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }

/// Bounds (bottom-left origin, inclusive) of the pixels that differ from the background.
struct Ink {
  int left = 1 << 30;
  int right = -1;
  int bottom = 1 << 30;
  int top = -1;
  int count = 0;
  bool Any() const { return count > 0; }
};

inline Ink InkOf(const Image& image, uint32_t background) {
  Ink ink;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (At(image, x, y) == background) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::min(ink.bottom, y);
      ink.top = std::max(ink.top, y);
    }
  }
  return ink;
}

}  // namespace Engine::Testing
