#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/Assets.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "engine/render/FontLibrary.h"

namespace Engine {

/// A rectangle of the logical screen in pixels: x, y is its bottom-left corner, y counted
/// from the bottom of the screen (as widget and camera screen points are).
struct ScreenRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

/// How a text is laid out in its box; the fields mirror the text widget's.
struct TextStyle {
  std::string family{FontLibrary::CaptionFamily};
  int fontSize = 14;               ///< pixels
  bool bestFit = false;            ///< the largest size from maxSize down to minSize that fits
  int minSize = 10;                ///< pixels, best fit only
  int maxSize = 40;                ///< pixels, best fit only
  bool wrap = true;                ///< words wrap at the box width
  TextAnchor anchor = TextAnchor::UpperLeft;
  bool alignByGeometry = false;    ///< align the drawn glyphs rather than the font's line boxes
  bool outline = false;            ///< 1-pixel dark outline
};

/// How a text sits in its box after best fit: the font and size it is drawn at and its lines.
struct TextFit {
  TTF_Font* font = nullptr;  ///< nullptr when no font could be opened
  int size = 0;              ///< pixels
  int lineSkip = 0;          ///< pixels from one line's top to the next
  std::vector<std::string> lines;
  /// Every line inside the box and no word cut between letters.
  bool fits = false;
};

/// Lays a text out as the renderer draws it: with best fit, the largest size from maxSize down
/// to minSize at which the wrapped lines fit the box; at minSize, lines below the box are left
/// out (the first always shows).
TextFit FitText(FontLibrary& fonts, std::string_view text, const TextStyle& style, float boxWidth, float boxHeight);
/// The layout options of a text widget.
TextStyle StyleOf(const Text& text);

/// Draws a scene onto an SDL renderer whose target is the logical screen (720 x 1280 pixels):
/// the camera's background, the world's sprites through the main camera, then the canvases.
/// Sprite textures are kept per image; text is rasterised once per (font, size, line) and
/// tinted when drawn, so unchanged text is never rasterised again.
class Renderer {
 public:
  /// Logical screen size, pixels.
  static constexpr int ScreenWidth = 720;
  static constexpr int ScreenHeight = 1280;

  /// target: an SDL renderer (window or software) that outlives this object.
  Renderer(SDL_Renderer* target, FontLibrary& fonts);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Clears to the camera's background and draws the scene's sprites and canvases.
  void Draw(const Scene& scene);

  // Immediate drawing, for overlays drawn after the scene.

  /// A plain rectangle, blended by the colour's alpha.
  void FillRect(ScreenRect rect, Color color);
  /// A sprite stretched into the rectangle (nine-slice when it has a border), tinted.
  void DrawSprite(const Sprite& sprite, ScreenRect rect, Color tint = {});
  /// A text in the rectangle at a fixed size in pixels.
  void DrawText(std::string_view text, std::string_view family, int size, Color color, ScreenRect rect,
                TextAnchor anchor, bool wrap = true, bool outline = false);
  /// A text laid out with every option of the text widget.
  void DrawText(std::string_view text, const TextStyle& style, Color color, ScreenRect rect);

  /// Lines rasterised since creation (each distinct line once while it stays in use).
  uint64_t TextRasterisations() const { return rasterisations; }
  /// Text line textures currently kept.
  std::size_t CachedTextTextures() const { return lineTextures.size(); }

 private:
  struct SpriteTexture {
    std::weak_ptr<const Image> image;
    SDL_Texture* texture = nullptr;
  };
  struct LineTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    SDL_Rect ink{};  // drawn pixels inside the texture
    uint64_t lastUsed = 0;
  };
  struct Layout : TextFit {
    uint64_t lastUsed = 0;
  };
  using LineKey = std::pair<TTF_Font*, std::string>;

  void DrawWorld(const Scene& scene);
  void DrawCanvasTree(const GameObject& object);
  void DrawImage(const ImageWidget& image, ScreenRect box, Color color);
  SDL_Texture* TextureOf(const Sprite& sprite);
  LineTexture* LineOf(TTF_Font* font, const std::string& line);
  const Layout* LayoutOf(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight);
  void DrawSliced(const Sprite& sprite, SDL_Texture* texture, ScreenRect rect, Color color);
  void DrawQuad(SDL_Texture* texture, ScreenRect rect, SDL_FPoint uv0, SDL_FPoint uv1, Color color);
  void Evict();
  void Warn(const std::string& line);

  SDL_Renderer* target;
  FontLibrary& fonts;
  std::map<const Image*, SpriteTexture> spriteTextures;
  std::map<LineKey, LineTexture> lineTextures;
  std::map<std::string, Layout> layouts;
  std::set<std::string> warned;
  uint64_t frame = 0;
  uint64_t rasterisations = 0;
};

}  // namespace Engine
