#pragma once
#include <SDL.h>

#include <array>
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
#include "engine/Screen.h"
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
  float DrawnScreenHeight() const { return screenHeight; }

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

  /// Whether Draw keeps the composed frame (on SDL's software renderer, where every pixel drawn
  /// costs processor time). The frame lives in a texture of the output's size; each Draw redraws
  /// in it only the rectangles where a drawing changed, moved, came or went (everything drawn
  /// there, in the scene's order, cut to the rectangle) and shows the frame with one copy.
  /// Copies SDL would scale are stretched once into kept textures of the size they show at, so a
  /// part of one is the same pixels as that part of the whole; a drawing SDL cannot cut to a
  /// rectangle so (one it blends while it scales, one it turns or mirrors at another scale) is
  /// drawn whole, the rectangle grown to hold it. The screen is what drawing everything gives.
  /// Elsewhere, or switched off, each Draw draws everything onto the target.
  bool KeepsFrame() const { return keepFrame; }
  void SetKeepFrame(bool on) { keepFrame = on; }
  /// The last Draw: drawings (one per sprite, image or text) in all, and those drawn (wholly or
  /// in part) into the kept frame.
  std::size_t DrawnItems() const { return lastItems; }
  std::size_t RedrawnItems() const { return lastRedrawn; }
  /// Pixels of the kept frame the last Draw drew again.
  uint64_t RedrawnPixels() const { return lastPixels; }
  /// Times the whole kept frame was drawn since creation.
  uint64_t FullRedraws() const { return fullRedraws; }

 private:
  /// The drawn (not fully transparent) texels of one row of a picture: x0 <= x < x1.
  struct InkSpan {
    int x0 = 0;
    int x1 = 0;
  };
  /// One SDL drawing call, recorded during Draw and run at its end.
  struct Command {
    enum class Kind : uint8_t { Fill, Copy, CopyEx, Geometry } kind = Kind::Fill;
    uint64_t item = 0;  // the drawing it belongs to: object and component
    SDL_Texture* texture = nullptr;
    uint64_t textureId = 0;  // the texture's serial number: an address may be reused
    bool hasSource = false;
    SDL_Rect source{};
    SDL_FRect dest{};
    SDL_Color color{255, 255, 255, 255};  // fill colour, or the texture's colour and alpha modulation
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;  // fills only
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    std::array<SDL_Vertex, 4> vertices{};
    const std::vector<InkSpan>* ink = nullptr;  // a whole picture's rows, where known
  };
  /// Output pixels a drawing may touch, x0 <= x < x1, y0 <= y < y1 (before the letterbox offset).
  struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    void Add(const PixelBox& o);
    int64_t Area() const { return x1 > x0 && y1 > y0 ? int64_t{x1 - x0} * (y1 - y0) : 0; }
  };
  /// One drawing's commands in a frame and the boxes of what they may change.
  struct Span {
    uint64_t key = 0;
    std::size_t begin = 0, end = 0;
    std::size_t inkBegin = 0, inkEnd = 0;
    PixelBox box;
  };
  /// What places the logical screen in the output; another one redraws the whole kept frame.
  struct Placement {
    int outputWidth = 0, outputHeight = 0, offsetX = 0, offsetY = 0;
    float scaleX = 0, scaleY = 0, screenHeight = 0;
    bool operator==(const Placement&) const = default;
  };
  struct Stretched {
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
  };
  /// A texture's serial number, its part and the size it shows at.
  using StretchKey = std::tuple<uint64_t, int, int, int, int, int, int>;

  void Emit(Command command);
  void Run(const Command& c, SDL_Texture* stretched);
  /// Whether two commands draw the same pixels at the present scale (as SDL places them).
  bool Same(const Command& a, const Command& b) const;
  /// Draws the recorded frame: into the kept frame where it changed, then onto the target.
  void ComposeFrame();
  /// Cuts a drawing to the rectangle (SDL's top-left coordinates); false when nothing is left.
  static bool ClipTo(Command& c, const SDL_FRect& clip);
  PixelBox BoxOf(const Command& c) const;
  /// Boxes covering what a drawing may change: its picture's drawn rows where known.
  void InkBoxes(const Command& c, std::vector<PixelBox>& out) const;
  /// A copy SDL scales, stretched once into a kept texture of the size it shows at and copied
  /// from there pixel for pixel (the same pixels); null for a copy that is not scaled, or when
  /// no texture can be had. It saves SDL's slow path for a copy reaching past the screen's edge
  /// (a temporary surface made and freed each time), and it lets a part of a copy be drawn.
  SDL_Texture* StretchedFor(const Command& c);
  bool MakeFrameTexture(int width, int height);
  /// The logical screen in output pixels.
  PixelBox ScreenBox() const;

  bool software = false;
  bool keepFrame = false;
  bool recording = false;
  float scaleX = 1, scaleY = 1;
  int outputWidth = 0, outputHeight = 0;
  int offsetX = 0, offsetY = 0;  // the letterbox's offset of the logical screen, output pixels
  uint64_t currentItem = 0;
  bool clipping = false;  // inside a scroll view: drawings are cut to `clip`
  SDL_FRect clip{};
  std::vector<Command> recorded, previousRecorded;
  std::vector<Span> spans, previousSpans;
  std::vector<PixelBox> ink, previousInk;
  std::vector<SDL_Texture*> stretchOf;  // per recorded command: its kept stretch, or null
  SDL_Texture* frameTexture = nullptr;
  int frameWidth = 0, frameHeight = 0;
  bool frameValid = false;
  Placement framePlacement;
  const SDL_Surface* clearedSurface = nullptr;  // the window's picture last cleared whole
  Uint32 screenFormat = SDL_PIXELFORMAT_RGB888;
  std::map<StretchKey, Stretched> stretched;
  std::size_t lastItems = 0, lastRedrawn = 0;
  uint64_t lastPixels = 0, fullRedraws = 0;
  uint64_t nextTextureId = 1;
  /// A part of a sprite texture: whether some texel is neither clear nor opaque, and whether
  /// every texel is the same.
  struct PartInfo {
    bool partlyClear = true;
    bool oneColour = false;
  };
  using PartKey = std::tuple<uint64_t, int, int, int, int>;
  std::map<PartKey, PartInfo> parts;
  std::map<uint64_t, std::weak_ptr<const Image>> spriteImages;
  const PartInfo& PartOf(uint64_t id, const SDL_Rect& part);

  struct SpriteTexture {
    std::weak_ptr<const Image> image;
    SDL_Texture* texture = nullptr;
    uint64_t id = 0;
    std::vector<InkSpan> ink;  // one per row
  };
  struct LineTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    SDL_Rect ink{};  // drawn pixels inside the texture
    uint64_t lastUsed = 0;
    uint64_t id = 0;
  };
  struct Layout : TextFit {
    uint64_t lastUsed = 0;
  };
  using LineKey = std::tuple<TTF_Font*, bool, std::string>;

  void DrawWorld(const Scene& scene);
  void DrawCanvasTree(const GameObject& object);
  void DrawImage(const ImageWidget& image, ScreenRect box, Color color);
  SDL_Texture* TextureOf(const Sprite& sprite);
  LineTexture* LineOf(TTF_Font* font, const std::string& line, bool tight);
  const Layout* LayoutOf(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight);
  void DrawSliced(const Sprite& sprite, SDL_Texture* texture, ScreenRect rect, Color color);
  void DrawQuad(SDL_Texture* texture, ScreenRect rect, SDL_FPoint uv0, SDL_FPoint uv1, Color color);
  void Evict();
  void Warn(const std::string& line);

  SDL_Renderer* target;
  FontLibrary& fonts;
  std::map<const Image*, SpriteTexture> spriteTextures;
  std::map<const SDL_Texture*, uint64_t> spriteIds;  // each sprite texture's serial number
  uint64_t SpriteId(const SDL_Texture* texture) const {
    const auto it = spriteIds.find(texture);
    return it != spriteIds.end() ? it->second : 0;
  }
  std::map<LineKey, LineTexture> lineTextures;
  std::map<std::string, Layout> layouts;
  std::set<std::string> warned;
  uint64_t frame = 0;
  uint64_t rasterisations = 0;
  float screenHeight = ScreenHeight;
};

}  // namespace Engine
