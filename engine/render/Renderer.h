#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Widgets.h"
#include "engine/render/FontLibrary.h"

// SDL's renderer: an opaque handle here, SDL's header stays inside the backend.
struct SDL_Renderer;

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
  /// Separators between digits close up to the digits' spacing (the pixel font's numbers).
  bool tightSeparators = false;
};

/// Lays a text out as the renderer draws it: with best fit, the largest size from maxSize down
/// to minSize at which the wrapped lines fit the box; at minSize, lines below the box are left
/// out (the first always shows).
TextFit FitText(FontLibrary& fonts, std::string_view text, const TextStyle& style, float boxWidth, float boxHeight);
/// The layout options of a text widget.
TextStyle StyleOf(const Text& text);

/// Draws a scene onto an SDL renderer whose target is the logical screen (720 pixels across, as
/// tall as the main camera's screen, 1280 without a camera):
/// the camera's background, the world's sprites through the main camera, then the canvases.
/// Sprite textures are kept per image; text is rasterised once per (font, size, line) and
/// tinted when drawn, so unchanged text is never rasterised again.
class Renderer {
 public:
  /// Logical screen size, pixels (the height unless the main camera's screen says another).
  static constexpr int ScreenWidth = LogicalWidth;
  static constexpr int ScreenHeight = LogicalHeight;
  /// Height of the screen drawn last (the main camera's), pixels.
  float DrawnScreenHeight() const;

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
  uint64_t TextRasterisations() const;
  /// Text line textures currently kept.
  std::size_t CachedTextTextures() const;

  /// Whether Draw keeps the composed frame (on SDL's software renderer, where every pixel drawn
  /// costs processor time). The frame lives in a texture of the output's size; each Draw redraws
  /// in it only the rectangles where a drawing changed, moved, came or went (everything drawn
  /// there, in the scene's order, cut to the rectangle) and shows the frame with one copy.
  /// Copies SDL would scale are stretched once into kept textures of the size they show at, so a
  /// part of one is the same pixels as that part of the whole; a drawing SDL cannot cut to a
  /// rectangle so (one it blends while it scales, one it turns or mirrors at another scale) is
  /// drawn whole, the rectangle grown to hold it. The screen is what drawing everything gives.
  /// Elsewhere, or switched off, each Draw draws everything onto the target.
  bool KeepsFrame() const;
  void SetKeepFrame(bool on);
  /// The last Draw: drawings (one per sprite, image or text) in all, and those drawn (wholly or
  /// in part) into the kept frame.
  std::size_t DrawnItems() const;
  std::size_t RedrawnItems() const;
  /// Pixels of the kept frame the last Draw drew again.
  uint64_t RedrawnPixels() const;
  /// Times the whole kept frame was drawn since creation.
  uint64_t FullRedraws() const;
  /// The parts of the target the last Draw changed, for a window that shows just those: its
  /// rectangles (output pixels from the top-left; one the size of the output when all of it
  /// may have changed; none when nothing did). Drawing onto the target after Draw (an overlay)
  /// changes all of it, and the next Draw copies the whole frame again.
  const std::vector<OutputRect>& ChangedRects() const;

 private:
  /// The SDL state (textures, the kept frame, the recorded drawing calls), in Renderer.cpp.
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace Engine
