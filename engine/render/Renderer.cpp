#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>
#include <set>
#include <tuple>
#include <string>
#include <numbers>

#include "engine/Camera.h"

namespace Engine {
namespace {

/// Pixels per world unit that a canvas's nine-slice borders are measured against.
constexpr float CanvasReferencePixelsPerUnit = 100.0f;
/// Tint of a button that cannot be pressed.
constexpr Color DisabledTint{0.784f, 0.784f, 0.784f, 0.5f};
/// Text lines and layouts not drawn for this many frames are dropped.
constexpr uint64_t TextKeepFrames = 120;
constexpr uint64_t EvictEveryFrames = 60;
constexpr std::string_view ZeroWidthSpace = "\xE2\x80\x8B";

Uint8 Channel(float v) {
  if (!(v > 0)) return 0;  // also a NaN
  return v >= 1 ? 255 : static_cast<Uint8>(std::lround(v * 255.0f));
}

bool Finite(ScreenRect r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

/// Logical screen rectangle (bottom-left origin) to SDL's top-left origin.
SDL_FRect ToSdl(ScreenRect r, float screenHeight) { return {r.x, screenHeight - (r.y + r.height), r.width, r.height}; }

ScreenRect WidgetBox(const GameObject& object) {
  const Vec3 p = object.Position();
  const Vec2 s = object.Size();
  return {p.x - s.x / 2, p.y - s.y / 2, s.x, s.y};
}

/// The text with every zero-width space removed: it only marks where a line may break.
std::string StripZeroWidth(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s.substr(i, ZeroWidthSpace.size()) == ZeroWidthSpace) {
      i += ZeroWidthSpace.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

int PlainWidth(TTF_Font* font, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0;
  int h = 0;
  if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// A line cut where a group or decimal separator stands between two digits: the text before
/// each such separator, then the separator, ... then the rest.
struct SeparatedLine {
  std::vector<std::string> pieces;      // text pieces, one more than the separators
  std::vector<std::string> separators;  // ',', '.', a no-break or narrow no-break space
};

SeparatedLine SplitAtSeparators(const std::string& s) {
  SeparatedLine out;
  out.pieces.emplace_back();
  for (std::size_t i = 0; i < s.size();) {
    std::size_t length = 0;
    if (s[i] == ',' || s[i] == '.') length = 1;
    if (s.compare(i, 2, "\xC2\xA0") == 0) length = 2;      // no-break space
    if (s.compare(i, 3, "\xE2\x80\xAF") == 0) length = 3;  // narrow no-break space
    if (length > 0 && i > 0 && IsDigit(s[i - 1]) && i + length < s.size() && IsDigit(s[i + length])) {
      out.separators.push_back(s.substr(i, length));
      out.pieces.emplace_back();
      i += length;
    } else {
      out.pieces.back() += s[i++];
    }
  }
  return out;
}

/// The clear columns two digits of the font leave between their ink, and the leading bearing
/// of a digit.
struct DigitSpacing {
  int gap = 0;
  int lead = 0;
  int advance = 0;
};

DigitSpacing DigitSpacingOf(TTF_Font* font) {
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, '0', &minx, &maxx, &miny, &maxy, &advance) != 0) return {};
  return {std::max(0, advance - (maxx - minx)), std::max(0, minx), advance};
}

/// Columns of a separator's ink when drawn alone: [first, end).
std::pair<int, int> SeparatorInk(TTF_Font* font, const std::string& separator) {
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (separator.size() != 1) return {0, 0};  // a space has no ink
  if (TTF_GlyphMetrics32(font, static_cast<uint32_t>(static_cast<unsigned char>(separator[0])), &minx, &maxx, &miny, &maxy, &advance) != 0) {
    return {0, 0};
  }
  return {std::max(0, minx), std::max(0, maxx)};
}

/// How far a separator moves the next digit: its ink and a digit's clear space; a space
/// between groups half a digit, so the groups still stand apart.
int SeparatorAdvance(TTF_Font* font, const std::string& separator, const DigitSpacing& digits) {
  if (separator.size() != 1) return digits.advance / 2;
  const auto ink = SeparatorInk(font, separator);
  return (ink.second - ink.first) + digits.gap;
}

/// Width of a line; with tight separators a separator between digits takes only its ink and a
/// digit's clear space (a monospaced pixel font gives it a digit's whole advance).
int TextWidth(TTF_Font* font, const std::string& s, bool tight) {
  if (!tight) return PlainWidth(font, s);
  const SeparatedLine line = SplitAtSeparators(s);
  if (line.separators.empty()) return PlainWidth(font, s);
  const DigitSpacing digits = DigitSpacingOf(font);
  int width = 0;
  for (std::size_t i = 0; i < line.pieces.size(); ++i) {
    width += PlainWidth(font, line.pieces[i]);
    if (i < line.separators.size()) width += SeparatorAdvance(font, line.separators[i], digits);
  }
  return width;
}

/// The line in white, ARGB, with tight separators between digits when asked; null on failure.
SDL_Surface* RasteriseLine(TTF_Font* font, const std::string& s, bool tight) {
  constexpr SDL_Color White{255, 255, 255, 255};
  const SeparatedLine line = tight ? SplitAtSeparators(s) : SeparatedLine{{s}, {}};
  if (line.separators.empty()) {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, s.c_str(), White);
    if (surface == nullptr) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return argb;
  }
  const DigitSpacing digits = DigitSpacingOf(font);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, TextWidth(font, s, true)), TTF_FontHeight(font), 32, SDL_PIXELFORMAT_ARGB8888);
  if (out == nullptr) return nullptr;
  SDL_FillRect(out, nullptr, 0);
  // Pieces side by side, copied as they are (their boxes never overlap).
  auto place = [&](const std::string& text, int x, int inkFirst, int inkEnd) {
    if (text.empty()) return;
    SDL_Surface* piece = TTF_RenderUTF8_Blended(font, text.c_str(), White);
    if (piece == nullptr) return;
    SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
    SDL_Rect from{inkFirst, 0, inkEnd > inkFirst ? inkEnd - inkFirst : piece->w, piece->h};
    SDL_Rect to{x, 0, from.w, from.h};
    SDL_BlitSurface(piece, &from, out, &to);
    SDL_FreeSurface(piece);
  };
  int x = 0;
  for (std::size_t i = 0; i < line.pieces.size(); ++i) {
    place(line.pieces[i], x, 0, 0);
    x += PlainWidth(font, line.pieces[i]);
    if (i < line.separators.size()) {
      const auto ink = SeparatorInk(font, line.separators[i]);
      // The separator's ink a digit's gap after the last digit's ink, the next digit's as far after it.
      if (ink.second > ink.first) place(line.separators[i], x + digits.lead, ink.first, ink.second);
      x += SeparatorAdvance(font, line.separators[i], digits);
    }
  }
  return out;
}

/// Byte length of the UTF-8 sequence starting with this byte (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

struct Wrapped {
  std::vector<std::string> lines;
  int maxWidth = 0;
  bool brokeWord = false;  // a word longer than the box was cut between letters
};

/// Breaks a text into lines: at every line feed, and (when wrapping) greedily at spaces and
/// zero-width spaces so no line is wider than maxWidth; a word wider than the box is cut.
Wrapped WrapText(TTF_Font* font, std::string_view text, bool wrap, float maxWidth, bool tight) {
  Wrapped out;
  auto push = [&](std::string line) {
    out.maxWidth = std::max(out.maxWidth, TextWidth(font, line, tight));
    out.lines.push_back(std::move(line));
  };
  auto fits = [&](const std::string& s) { return static_cast<float>(TextWidth(font, s, tight)) <= maxWidth; };
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    start = end + 1;
    if (!wrap) {
      push(StripZeroWidth(paragraph));
      if (end == text.size()) break;
      continue;
    }
    std::string line;
    bool lineEmpty = true;
    std::size_t i = 0;
    while (i <= paragraph.size()) {
      // Next word and the separator that ends it.
      std::size_t j = i;
      std::string_view separator;
      while (j < paragraph.size()) {
        if (paragraph[j] == ' ') {
          separator = " ";
          break;
        }
        if (paragraph.substr(j, ZeroWidthSpace.size()) == ZeroWidthSpace) {
          separator = ZeroWidthSpace;
          break;
        }
        ++j;
      }
      const std::string word(paragraph.substr(i, j - i));
      std::string candidate = lineEmpty ? word : line + word;
      if (lineEmpty || fits(candidate)) {
        line = std::move(candidate);
      } else {
        // The separator that led here is dropped at the break.
        if (!line.empty() && line.back() == ' ') line.pop_back();
        push(std::move(line));
        line = word;
      }
      lineEmpty = false;
      while (!fits(line) && line.size() > SequenceLength(static_cast<unsigned char>(line[0]))) {
        std::size_t cut = SequenceLength(static_cast<unsigned char>(line[0]));
        for (std::size_t next = cut; next < line.size(); next += SequenceLength(static_cast<unsigned char>(line[next]))) {
          if (!fits(line.substr(0, next))) break;
          cut = next;
        }
        push(line.substr(0, cut));
        line.erase(0, cut);
        out.brokeWord = true;
      }
      if (separator.empty()) break;
      if (separator == " ") line += ' ';
      i = j + separator.size();
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    push(std::move(line));
    if (end == text.size()) break;
  }
  return out;
}

}  // namespace

TextFit FitText(FontLibrary& fonts, std::string_view text, const TextStyle& style, float boxWidth, float boxHeight) {
  TextFit fit;
  fit.tightSeparators = fonts.TightSeparators(style.family);
  int largest = style.fontSize;
  int smallest = style.fontSize;
  if (style.bestFit) {
    largest = std::max(style.maxSize, 1);
    smallest = std::clamp(style.minSize, 1, largest);
  }
  for (int size = largest; size >= smallest; --size) {
    TTF_Font* font = fonts.Open(style.family, size);
    if (font == nullptr) break;
    Wrapped wrapped = WrapText(font, text, style.wrap, boxWidth, fit.tightSeparators);
    const int lineSkip = TTF_FontLineSkip(font);
    const int lines = static_cast<int>(wrapped.lines.size());
    const float height = static_cast<float>((lines - 1) * lineSkip + TTF_FontHeight(font));
    const bool fits = !wrapped.brokeWord && static_cast<float>(wrapped.maxWidth) <= boxWidth && height <= boxHeight;
    if (fits || size == smallest) {
      // Lines below the box are left out; the first line always shows.
      while (wrapped.lines.size() > 1 &&
             static_cast<float>((static_cast<int>(wrapped.lines.size()) - 1) * lineSkip + TTF_FontHeight(font)) > boxHeight) {
        wrapped.lines.pop_back();
      }
      fit.font = font;
      fit.size = size;
      fit.lineSkip = lineSkip;
      fit.lines = std::move(wrapped.lines);
      fit.fits = fits;
      break;
    }
  }
  return fit;
}

TextStyle StyleOf(const Text& text) {
  TextStyle style;
  if (text.font != nullptr) style.family = text.font->family;
  style.fontSize = text.fontSize;
  style.bestFit = text.resizeTextForBestFit;
  style.minSize = text.resizeTextMinSize;
  style.maxSize = text.resizeTextMaxSize;
  style.wrap = text.wrap;
  style.anchor = text.alignment;
  style.alignByGeometry = text.alignByGeometry;
  style.outline = text.outline;
  return style;
}

// The renderer's SDL state and its drawing, behind Renderer's pointer so that its header names
// no SDL type but the renderer it draws on.
struct Renderer::Impl {
  static constexpr int ScreenWidth = Renderer::ScreenWidth;
  static constexpr int ScreenHeight = Renderer::ScreenHeight;

  Impl(SDL_Renderer* target, FontLibrary& fonts);
  ~Impl();

  // What Renderer's calls do.
  void Draw(const Scene& scene);
  void DrawText(std::string_view text, const TextStyle& style, Color color, ScreenRect rect);
  void DrawText(std::string_view text, std::string_view family, int size, Color color, ScreenRect rect, TextAnchor anchor, bool wrap,
                bool outline);
  void DrawSprite(const Sprite& sprite, ScreenRect rect, Color tint);
  void FillRect(ScreenRect rect, Color color);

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
    SDL_Rect ink{};       // its texels that are not clear, in its own pixels
    bool opaque = false;  // every texel opaque, copied untinted: the screen's format, unblended
  };
  /// A texture's serial number, its part, the size it shows at and whether it is kept opaque.
  using StretchKey = std::tuple<uint64_t, int, int, int, int, int, int, bool>;

  void Emit(Command command);
  void Run(const Command& c, const Stretched* stretched);
  /// Whether two commands draw the same pixels at the present scale (as SDL places them).
  bool Same(const Command& a, const Command& b) const;
  /// Draws the recorded frame: into the kept frame where it changed, then onto the target.
  void ComposeFrame();
  /// Cuts a drawing to the rectangle (SDL's top-left coordinates); false when nothing is left.
  static bool ClipTo(Command& c, const SDL_FRect& clip);
  PixelBox BoxOf(const Command& c) const;
  /// Boxes covering what a drawing may change: its picture's drawn rows where known.
  void InkBoxes(const Command& c, const Stretched* stretch, std::vector<PixelBox>& out) const;
  /// A copy SDL scales, stretched once into a kept texture of the size it shows at and copied
  /// from there pixel for pixel (the same pixels); null for a copy that is not scaled, or when
  /// no texture can be had. It saves SDL's slow path for a copy reaching past the screen's edge
  /// (a temporary surface made and freed each time), and it lets a part of a copy be drawn.
  Stretched* StretchedFor(const Command& c);
  /// The place a turned copy is given so that it lands where the camera puts it.
  SDL_FRect TurnedPlace(SDL_FRect dest) const;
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
  std::vector<Stretched*> stretchOf, previousStretchOf;  // per recorded command: its kept stretch, or null
  std::vector<char> cuttable, previousCuttable;          // per recorded command: whether SDL can cut it exactly
  std::unordered_map<uint64_t, std::size_t> previousIndex;  // the last frame's span of each drawing
  std::vector<std::size_t> matched;  // per span: the last frame's span of the same drawing, or none
  std::vector<char> unchanged;       // per span: drawn as in the last frame
  std::vector<char> previousKept;    // per span of the last frame: its drawing is still drawn
  SDL_Texture* frameTexture = nullptr;
  int frameWidth = 0, frameHeight = 0;
  bool frameValid = false;
  Placement framePlacement;
  const void* clearedTarget = nullptr;  // the target's picture last cleared whole: a window's surface, or the renderer's own
  bool drawnOver = false;  // drawn onto the target after the last Draw: copy the whole frame next time
  std::vector<OutputRect> changed;  // what the last Draw changed on the target
  void ChangedWhole() { changed.assign(1, OutputRect{0, 0, outputWidth, outputHeight}); }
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
    bool opaque = false;  // every texel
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

  /// A picture mirrored as SDL's software renderer mirrors it in a turned copy: scaled to the
  /// copy's whole logical pixels (unless it has them already), then its columns reversed.
  /// The ink of each row of a picture of 0xRRGGBBAA texels.
  static std::vector<InkSpan> InkOf(const Image& image);
  struct MirroredTexture : SpriteTexture {
    std::shared_ptr<const Image> pixels;  // its texels, 0xRRGGBBAA, for PartOf
    uint64_t lastUsed = 0;
  };
  using MirrorKey = std::tuple<const Image*, int, int>;
  std::map<MirrorKey, MirroredTexture> mirroredTextures;
  /// A mirrored, unturned sprite's copy as a plain copy of its mirrored picture, placed on the
  /// very output pixels SDL's turned copy puts it on; false (the copy as it was) where they
  /// might differ: past the output's edge, or no texture to be had.
  bool AsMirroredCopy(Command& c, const std::shared_ptr<const Image>& image);
  void DrawWorld(const Scene& scene);
  void DrawCanvasTree(const GameObject& object);
  void DrawImage(const ImageWidget& image, ScreenRect box, Color color);
  SDL_Texture* TextureOf(const Sprite& sprite);
  LineTexture* LineOf(TTF_Font* font, const std::string& line, bool tight);
  const Layout* LayoutOf(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight);
  void DrawSliced(const Sprite& sprite, SDL_Texture* texture, ScreenRect rect, Color color);
  void DrawQuad(SDL_Texture* texture, ScreenRect rect, SDL_FPoint uv0, SDL_FPoint uv1, Color color);
  void Evict();
  /// Drops a picture's texture and everything kept of it: its stretches, parts and texels.
  void Forget(uint64_t id, SDL_Texture* texture);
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

Renderer::Impl::Impl(SDL_Renderer* renderTarget, FontLibrary& fontLibrary) : target(renderTarget), fonts(fontLibrary) {
  SDL_RendererInfo info;
  software = SDL_GetRendererInfo(target, &info) == 0 && std::string_view(info.name) == "software";
  keepFrame = software;
  // The kept frame has the screen's own format, so showing it is a copy of memory.
  // (Only the software renderer draws into the window's surface; asking for it otherwise
  // would take the window from its renderer.)
  SDL_Window* window = software ? SDL_RenderGetWindow(target) : nullptr;
  if (window != nullptr) {
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) screenFormat = surface->format->format;
  }
}

Renderer::Impl::~Impl() {
  for (auto& [image, entry] : spriteTextures) SDL_DestroyTexture(entry.texture);
  for (auto& [key, entry] : lineTextures) SDL_DestroyTexture(entry.texture);
  for (auto& [key, entry] : stretched) SDL_DestroyTexture(entry.texture);
  for (auto& [key, entry] : mirroredTextures) SDL_DestroyTexture(entry.texture);
  if (frameTexture != nullptr) SDL_DestroyTexture(frameTexture);
}

namespace {

/// A fill or a copy as SDL's software renderer places it: x, y, w and h scaled and cut to
/// whole pixels each (a fill at least one pixel across).
SDL_Rect Placed(const SDL_FRect& r, float scaleX, float scaleY, bool fill) {
  SDL_Rect out{static_cast<int>(r.x * scaleX), static_cast<int>(r.y * scaleY), static_cast<int>(r.w * scaleX), static_cast<int>(r.h * scaleY)};
  if (fill) {
    out.w = std::max(out.w, 1);
    out.h = std::max(out.h, 1);
  }
  return out;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool SameColor(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

bool Renderer::Impl::Same(const Command& a, const Command& b) const {
  if (a.kind != b.kind || a.item != b.item || a.textureId != b.textureId || a.hasSource != b.hasSource || !SameColor(a.color, b.color) ||
      a.blend != b.blend) {
    return false;
  }
  if (a.hasSource && !SameRect(a.source, b.source)) return false;
  switch (a.kind) {
    case Command::Kind::Fill:
    case Command::Kind::Copy: {
      const bool fill = a.kind == Command::Kind::Fill;
      return SameRect(Placed(a.dest, scaleX, scaleY, fill), Placed(b.dest, scaleX, scaleY, fill));
    }
    case Command::Kind::CopyEx:
      return a.dest.x == b.dest.x && a.dest.y == b.dest.y && a.dest.w == b.dest.w && a.dest.h == b.dest.h && a.angle == b.angle &&
             a.flip == b.flip;
    case Command::Kind::Geometry:
      for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        const SDL_Vertex& u = a.vertices[i];
        const SDL_Vertex& v = b.vertices[i];
        if (u.position.x != v.position.x || u.position.y != v.position.y || u.tex_coord.x != v.tex_coord.x ||
            u.tex_coord.y != v.tex_coord.y || !SameColor(u.color, v.color)) {
          return false;
        }
      }
      return true;
  }
  return false;
}

void Renderer::Impl::PixelBox::Add(const PixelBox& o) {
  x0 = std::min(x0, o.x0);
  y0 = std::min(y0, o.y0);
  x1 = std::max(x1, o.x1);
  y1 = std::max(y1, o.y1);
}

bool Renderer::Impl::ClipTo(Command& c, const SDL_FRect& clip) {
  const float left = clip.x, top = clip.y, right = clip.x + clip.w, bottom = clip.y + clip.h;
  switch (c.kind) {
    case Command::Kind::Fill: {
      const float x0 = std::max(c.dest.x, left), y0 = std::max(c.dest.y, top);
      const float x1 = std::min(c.dest.x + c.dest.w, right), y1 = std::min(c.dest.y + c.dest.h, bottom);
      if (x1 <= x0 || y1 <= y0) return false;
      c.dest = {x0, y0, x1 - x0, y1 - y0};
      return true;
    }
    case Command::Kind::Copy: {
      const SDL_FRect d = c.dest;
      if (d.x >= left && d.y >= top && d.x + d.w <= right && d.y + d.h <= bottom) return true;
      const float x0 = std::max(d.x, left), y0 = std::max(d.y, top);
      const float x1 = std::min(d.x + d.w, right), y1 = std::min(d.y + d.h, bottom);
      if (x1 <= x0 || y1 <= y0 || d.w <= 0 || d.h <= 0) return false;
      // The part that lands inside, as a quad with the matching texture coordinates: a stretched
      // source of a few texels cut in whole texels would grow back to the whole box.
      int w = 0, h = 0;
      if (SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) return false;
      const SDL_Rect src = c.hasSource ? c.source : SDL_Rect{0, 0, w, h};
      const auto u = [&](float x) { return (static_cast<float>(src.x) + (x - d.x) / d.w * static_cast<float>(src.w)) / static_cast<float>(w); };
      const auto v = [&](float y) { return (static_cast<float>(src.y) + (y - d.y) / d.h * static_cast<float>(src.h)) / static_cast<float>(h); };
      c.kind = Command::Kind::Geometry;
      c.vertices = {{
          {{x0, y0}, c.color, {u(x0), v(y0)}},
          {{x1, y0}, c.color, {u(x1), v(y0)}},
          {{x1, y1}, c.color, {u(x1), v(y1)}},
          {{x0, y1}, c.color, {u(x0), v(y1)}},
      }};
      c.ink = nullptr;
      return true;
    }
    case Command::Kind::Geometry: {
      // An upright quad: top-left, top-right, bottom-right, bottom-left.
      SDL_Vertex* v = c.vertices.data();
      const float x0 = v[0].position.x, x1 = v[2].position.x, y0 = v[0].position.y, y1 = v[2].position.y;
      const float cx0 = std::max(x0, left), cx1 = std::min(x1, right), cy0 = std::max(y0, top), cy1 = std::min(y1, bottom);
      if (cx1 <= cx0 || cy1 <= cy0) return false;
      if (cx0 == x0 && cx1 == x1 && cy0 == y0 && cy1 == y1) return true;
      const auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
      const float u0 = v[0].tex_coord.x, u1 = v[2].tex_coord.x, t0 = v[0].tex_coord.y, t1 = v[2].tex_coord.y;
      const float nu0 = lerp(u0, u1, (cx0 - x0) / (x1 - x0)), nu1 = lerp(u0, u1, (cx1 - x0) / (x1 - x0));
      const float nt0 = lerp(t0, t1, (cy0 - y0) / (y1 - y0)), nt1 = lerp(t0, t1, (cy1 - y0) / (y1 - y0));
      v[0].position = {cx0, cy0}, v[0].tex_coord = {nu0, nt0};
      v[1].position = {cx1, cy0}, v[1].tex_coord = {nu1, nt0};
      v[2].position = {cx1, cy1}, v[2].tex_coord = {nu1, nt1};
      v[3].position = {cx0, cy1}, v[3].tex_coord = {nu0, nt1};
      c.ink = nullptr;
      return true;
    }
    case Command::Kind::CopyEx:
      return true;  // world sprites only, never inside a scroll view
  }
  return true;
}

void Renderer::Impl::Emit(Command command) {
  if (clipping && !ClipTo(command, clip)) return;
  command.item = currentItem;
  if (recording) {
    recorded.push_back(command);
  } else {
    drawnOver = true;
    ChangedWhole();
    Run(command, software && keepFrame ? StretchedFor(command) : nullptr);
  }
}

Renderer::Impl::PixelBox Renderer::Impl::BoxOf(const Command& c) const {
  const auto lowest = [](float v) { return static_cast<int>(std::floor(v)); };
  const auto highest = [](float v) { return static_cast<int>(std::ceil(v)); };
  switch (c.kind) {
    case Command::Kind::Copy: {
      // As SDL places a copy: each of x, y, w and h scaled and cut to whole pixels.
      const int x = static_cast<int>(c.dest.x * scaleX);
      const int y = static_cast<int>(c.dest.y * scaleY);
      return {x, y, x + static_cast<int>(c.dest.w * scaleX), y + static_cast<int>(c.dest.h * scaleY)};
    }
    case Command::Kind::Fill:
      return {lowest(c.dest.x * scaleX) - 1, lowest(c.dest.y * scaleY) - 1, highest((c.dest.x + c.dest.w) * scaleX) + 1,
              highest((c.dest.y + c.dest.h) * scaleY) + 1};
    case Command::Kind::CopyEx: {
      // Turned about its centre: the box of the turned corners, two logical pixels and two
      // output pixels wider all round (SDL turns it at the logical size, in whole pixels).
      const float cx = c.dest.x + c.dest.w / 2;
      const float cy = c.dest.y + c.dest.h / 2;
      const float r = std::sqrt(c.dest.w * c.dest.w + c.dest.h * c.dest.h) / 2 + 2;
      return {lowest((cx - r) * scaleX) - 2, lowest((cy - r) * scaleY) - 2, highest((cx + r) * scaleX) + 2, highest((cy + r) * scaleY) + 2};
    }
    case Command::Kind::Geometry: {
      float x0 = c.vertices[0].position.x, x1 = x0, y0 = c.vertices[0].position.y, y1 = y0;
      for (const SDL_Vertex& v : c.vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
      }
      return {lowest(x0 * scaleX) - 1, lowest(y0 * scaleY) - 1, highest(x1 * scaleX) + 1, highest(y1 * scaleY) + 1};
    }
  }
  return {};
}

void Renderer::Impl::InkBoxes(const Command& c, const Stretched* stretch, std::vector<PixelBox>& out) const {
  const PixelBox whole = BoxOf(c);
  if (stretch != nullptr && (c.ink == nullptr || c.hasSource)) {
    // Copied pixel for pixel from its stretch: what it changes is the stretch's ink.
    if (stretch->ink.w > 0 && stretch->ink.h > 0) {
      out.push_back({whole.x0 + stretch->ink.x, whole.y0 + stretch->ink.y, whole.x0 + stretch->ink.x + stretch->ink.w,
                     whole.y0 + stretch->ink.y + stretch->ink.h});
    }
    return;
  }
  const bool plain = c.kind == Command::Kind::Copy || (c.kind == Command::Kind::CopyEx && c.angle == 0);
  if (!plain || c.ink == nullptr || c.ink->empty() || c.hasSource) {
    out.push_back(whole);
    return;
  }
  const float rows = static_cast<float>(c.ink->size());
  int width = 0;
  for (const InkSpan& span : *c.ink) width = std::max(width, span.x1);
  if (width <= 0) return;  // nothing drawn at all
  int columns = 0;
  int h = 0;
  if (c.texture == nullptr || SDL_QueryTexture(c.texture, nullptr, nullptr, &columns, &h) != 0 || columns <= 0) {
    out.push_back(whole);
    return;
  }
  const bool mirrored = (c.flip & SDL_FLIP_HORIZONTAL) != 0;
  const float texel = c.dest.w / static_cast<float>(columns);
  const float row = c.dest.h / rows;
  // A pixel of margin all round: SDL rounds each copy's corners on its own.
  for (std::size_t y = 0; y < c.ink->size();) {
    const InkSpan span = (*c.ink)[y];
    std::size_t end = y + 1;
    while (end < c.ink->size() && (*c.ink)[end].x0 == span.x0 && (*c.ink)[end].x1 == span.x1) ++end;
    if (span.x1 > span.x0) {
      const float left = mirrored ? static_cast<float>(columns - span.x1) : static_cast<float>(span.x0);
      const float right = mirrored ? static_cast<float>(columns - span.x0) : static_cast<float>(span.x1);
      PixelBox b{static_cast<int>(std::floor((c.dest.x + left * texel) * scaleX)) - 1,
                 static_cast<int>(std::floor((c.dest.y + static_cast<float>(y) * row) * scaleY)) - 1,
                 static_cast<int>(std::ceil((c.dest.x + right * texel) * scaleX)) + 1,
                 static_cast<int>(std::ceil((c.dest.y + static_cast<float>(end) * row) * scaleY)) + 1};
      b.x0 = std::max(b.x0, whole.x0);
      b.y0 = std::max(b.y0, whole.y0);
      b.x1 = std::min(b.x1, whole.x1);
      b.y1 = std::min(b.y1, whole.y1);
      if (b.x0 < b.x1 && b.y0 < b.y1) out.push_back(b);
    }
    y = end;
  }
}

Renderer::Impl::Stretched* Renderer::Impl::StretchedFor(const Command& c) {
  if (!software || c.kind != Command::Kind::Copy || c.texture == nullptr) return nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  Uint32 format = 0;
  if (SDL_QueryTexture(c.texture, &format, nullptr, &textureWidth, &textureHeight) != 0) return nullptr;
  // The part SDL copies: the source cut to the texture.
  SDL_Rect source{0, 0, textureWidth, textureHeight};
  if (c.hasSource && !SDL_IntersectRect(&c.source, &source, &source)) return nullptr;
  const PixelBox box = BoxOf(c);
  const int w = box.x1 - box.x0;
  const int h = box.y1 - box.y0;
  if (w <= 0 || h <= 0 || (w == source.w && h == source.h)) return nullptr;
  // Bigger than the output: not kept (a picture that large is drawn as SDL draws it).
  if (int64_t{w} * h > std::max<int64_t>(int64_t{outputWidth} * outputHeight, 1 << 20)) return nullptr;
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(c.texture, &mode);
  const bool tinted = c.color.r != 255 || c.color.g != 255 || c.color.b != 255 || c.color.a != 255;
  const bool inside = box.x0 + offsetX >= 0 && box.y0 + offsetY >= 0 && box.x1 + offsetX <= outputWidth && box.y1 + offsetY <= outputHeight;
  if (inside) {
    // SDL scales a copy that lies inside the output straight onto it: one reaching past the
    // logical screen is cut to it while scaled, and the stretch would not be the same pixels.
    const PixelBox screen = ScreenBox();
    if (box.x0 < screen.x0 || box.y0 < screen.y0 || box.x1 > screen.x1 || box.y1 > screen.y1) return nullptr;
    // A nearest-sampled one it blends while it scales, and unmodulated, that rounds otherwise
    // than a plain copy where a texel is partly transparent.
    if (mode == SDL_ScaleModeNearest && !tinted && PartOf(c.textureId, source).partlyClear) return nullptr;
  }
  // An untinted copy of a part all opaque is kept in the screen's own format and copied
  // unblended: a copy of memory, the same colours. (Tinted, SDL would blend it otherwise.)
  const bool opaque = !tinted && screenFormat == SDL_PIXELFORMAT_RGB888 && PartOf(c.textureId, source).opaque;
  const StretchKey key{c.textureId, source.x, source.y, source.w, source.h, w, h, opaque};
  auto it = stretched.find(key);
  if (it == stretched.end()) {
    // A part whose texels are each clear or opaque is kept with the screen's channel masks:
    // SDL then copies its opaque texels and skips its clear ones, a few times faster than it
    // blends other formats, and with the same colours (all ways of blending agree there; only
    // the unused fourth byte of a screen pixel may differ).
    const Uint32 kept = opaque ? screenFormat : !PartOf(c.textureId, source).partlyClear ? Uint32{SDL_PIXELFORMAT_ARGB8888} : format;
    SDL_Texture* texture = SDL_CreateTexture(target, kept, SDL_TEXTUREACCESS_TARGET, w, h);
    if (texture == nullptr) return nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(c.texture, &blend);
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : blend);
    // Stretched as SDL stretches such a copy: the part, unblended and unmodulated, into a
    // surface of the shown size.
    SDL_Texture* previous = SDL_GetRenderTarget(target);
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(c.texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(c.texture, &a);
    SDL_SetRenderTarget(target, texture);
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(c.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(c.texture, 255);
    SDL_RenderCopy(target, c.texture, &source, nullptr);
    SDL_SetTextureBlendMode(c.texture, blend);
    SDL_SetTextureColorMod(c.texture, r, g, b);
    SDL_SetTextureAlphaMod(c.texture, a);
    Stretched entry{texture, frame, {0, 0, w, h}, opaque};
    if (!opaque) {
      // Its ink: only there does copying it change a pixel.
      std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
      if (SDL_RenderReadPixels(target, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0) {
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            if ((pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] >> 24) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
        }
        entry.ink = right >= 0 ? SDL_Rect{left, top, right - left + 1, bottom - top + 1} : SDL_Rect{0, 0, 0, 0};
      }
    }
    SDL_SetRenderTarget(target, previous);
    it = stretched.emplace(key, entry).first;
  }
  it->second.lastUsed = frame;
  return &it->second;
}

namespace {

/// A logical coordinate that SDL scales and cuts to exactly this output pixel (or length).
float ScaledTo(int pixels, float scale) {
  if (scale == 1) return static_cast<float>(pixels);
  float at = (static_cast<float>(pixels) + (pixels < 0 ? -0.5f : 0.5f)) / scale;
  for (int tries = 0; tries < 4 && static_cast<int>(at * scale) < pixels; ++tries) at = std::nextafter(at, 1e9f);
  for (int tries = 0; tries < 4 && static_cast<int>(at * scale) > pixels; ++tries) at = std::nextafter(at, -1e9f);
  return at;
}

}  // namespace

SDL_FRect Renderer::Impl::TurnedPlace(SDL_FRect dest) const {
  if (software && (scaleX != 1 || scaleY != 1)) {
    // SDL's software renderer adds the letterbox's offset (output pixels) to a turned
    // copy's logical place before it scales it, which moves it by the offset times the
    // scale less one: the place it is given makes up for that (to a logical pixel).
    const auto place = [](float at, float scale, int offset) {
      return (static_cast<float>(offset) + at * scale) / scale - static_cast<float>(offset);
    };
    dest.x = place(dest.x, scaleX, offsetX);
    dest.y = place(dest.y, scaleY, offsetY);
  }
  return dest;
}

bool Renderer::Impl::AsMirroredCopy(Command& c, const std::shared_ptr<const Image>& image) {
  if (c.kind != Command::Kind::CopyEx || c.flip != SDL_FLIP_HORIZONTAL || c.hasSource || image == nullptr ||
      static_cast<int>(c.angle / 360) != c.angle / 360) {
    return false;
  }
  // As SDL's software renderer draws a turned copy: its place cut to whole logical pixels, the
  // letterbox's offset added, then (when scaled) each of x, y, w and h scaled and cut.
  const SDL_FRect given = TurnedPlace(c.dest);
  const SDL_Rect logical{static_cast<int>(given.x), static_cast<int>(given.y), static_cast<int>(given.w), static_cast<int>(given.h)};
  if (logical.w <= 0 || logical.h <= 0) return false;
  const bool scaled = scaleX != 1 || scaleY != 1;
  SDL_Rect shown{logical.x + offsetX, logical.y + offsetY, logical.w, logical.h};
  if (scaled) {
    shown = {static_cast<int>(static_cast<float>(shown.x) * scaleX), static_cast<int>(static_cast<float>(shown.y) * scaleY),
             static_cast<int>(static_cast<float>(shown.w) * scaleX), static_cast<int>(static_cast<float>(shown.h) * scaleY)};
  }
  // A plain copy reaching past the output is scaled otherwise (through a surface of its own).
  if (shown.w <= 0 || shown.h <= 0 || shown.x < offsetX || shown.y < offsetY || shown.x + shown.w > outputWidth ||
      shown.y + shown.h > outputHeight) {
    return false;
  }
  // The plain copy's place: one that SDL scales and cuts to exactly those pixels.
  const SDL_FRect place{ScaledTo(shown.x - offsetX, scaleX), ScaledTo(shown.y - offsetY, scaleY), ScaledTo(shown.w, scaleX),
                        ScaledTo(shown.h, scaleY)};
  if (static_cast<int>(place.x * scaleX) != shown.x - offsetX || static_cast<int>(place.y * scaleY) != shown.y - offsetY ||
      static_cast<int>(place.w * scaleX) != shown.w || static_cast<int>(place.h * scaleY) != shown.h) {
    return false;
  }

  const MirrorKey key{image.get(), logical.w, logical.h};
  auto it = mirroredTextures.find(key);
  if (it != mirroredTextures.end() && it->second.image.lock() != image) {
    Forget(it->second.id, it->second.texture);  // another picture now at the same address
    mirroredTextures.erase(it);
    it = mirroredTextures.end();
  }
  if (it == mirroredTextures.end()) {
    // The picture, as the texture holds it.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image->pixels.data()), image->width, image->height, 32,
                                                              image->width * 4, SDL_PIXELFORMAT_RGBA8888);
    if (picture == nullptr) return false;
    // Scaled (nearest, unblended) into a surface of the copy's logical size when its size differs,
    // as SDL does, in its format where SDL copies it pixel for pixel (how it blends differs by
    // format); the texture's own format where SDL scales it again (the result is the same).
    const bool resize = logical.w != image->width || logical.h != image->height;
    const Uint32 format = resize && !scaled ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA8888;
    SDL_Surface* copy = resize ? SDL_CreateRGBSurfaceWithFormat(0, logical.w, logical.h, 32, format)
                               : SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA8888, 0);
    if (copy != nullptr && resize) {
      SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
      SDL_Rect from{0, 0, image->width, image->height};
      SDL_Rect to{0, 0, logical.w, logical.h};
      if (SDL_BlitScaled(picture, &from, copy, &to) != 0) {
        SDL_FreeSurface(copy);
        copy = nullptr;
      }
    }
    SDL_FreeSurface(picture);
    if (copy == nullptr) return false;
    // Columns reversed, and the texels read back as 0xRRGGBBAA.
    auto texels = std::make_shared<Image>();
    texels->width = copy->w;
    texels->height = copy->h;
    texels->pixels.resize(static_cast<std::size_t>(copy->w) * static_cast<std::size_t>(copy->h));
    for (int y = 0; y < copy->h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(copy->pixels) + y * copy->pitch);
      std::reverse(row, row + copy->w);
      for (int x = 0; x < copy->w; ++x) {
        const uint32_t v = row[x];
        texels->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(copy->w) + static_cast<std::size_t>(x)] =
            format == SDL_PIXELFORMAT_ARGB8888 ? (v << 8) | (v >> 24) : v;
      }
    }
    SDL_Texture* texture = SDL_CreateTexture(target, copy->format->format, SDL_TEXTUREACCESS_STATIC, copy->w, copy->h);
    if (texture != nullptr) SDL_UpdateTexture(texture, nullptr, copy->pixels, copy->pitch);
    SDL_FreeSurface(copy);
    if (texture == nullptr) return false;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    MirroredTexture entry;
    entry.image = image;
    entry.texture = texture;
    entry.id = nextTextureId++;
    entry.ink = InkOf(*texels);
    entry.pixels = texels;
    spriteIds[texture] = entry.id;
    spriteImages[entry.id] = texels;
    it = mirroredTextures.emplace(key, std::move(entry)).first;
  }
  it->second.lastUsed = frame;
  c.kind = Command::Kind::Copy;
  c.texture = it->second.texture;
  c.textureId = it->second.id;
  c.ink = &it->second.ink;
  c.dest = place;
  c.angle = 0;
  c.flip = SDL_FLIP_NONE;
  return true;
}

void Renderer::Impl::Run(const Command& c, const Stretched* stretch) {
  switch (c.kind) {
    case Command::Kind::Fill:
      SDL_SetRenderDrawBlendMode(target, c.blend);
      SDL_SetRenderDrawColor(target, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRectF(target, &c.dest);
      return;
    case Command::Kind::Copy: {
      if (stretch != nullptr) {
        // Its ink only (clear texels change nothing), pixel for pixel.
        if (stretch->ink.w <= 0 || stretch->ink.h <= 0) return;
        const PixelBox box = BoxOf(c);
        SDL_Texture* texture = stretch->texture;
        SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(texture, c.color.a);
        const SDL_FRect dest{ScaledTo(box.x0 + stretch->ink.x, scaleX), ScaledTo(box.y0 + stretch->ink.y, scaleY),
                             ScaledTo(stretch->ink.w, scaleX), ScaledTo(stretch->ink.h, scaleY)};
        SDL_RenderCopyF(target, texture, &stretch->ink, &dest);
        return;
      }
      SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
      SDL_SetTextureAlphaMod(c.texture, c.color.a);
      SDL_RenderCopyF(target, c.texture, c.hasSource ? &c.source : nullptr, &c.dest);
      return;
    }
    case Command::Kind::CopyEx: {
      SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
      SDL_SetTextureAlphaMod(c.texture, c.color.a);
      const SDL_FRect dest = TurnedPlace(c.dest);
      SDL_RenderCopyExF(target, c.texture, c.hasSource ? &c.source : nullptr, &dest, c.angle, nullptr, c.flip);
      return;
    }
    case Command::Kind::Geometry: {
      constexpr std::array<int, 6> indices{0, 1, 2, 0, 2, 3};
      SDL_SetTextureColorMod(c.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(c.texture, 255);
      SDL_RenderGeometry(target, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()), indices.data(),
                         static_cast<int>(indices.size()));
      return;
    }
  }
}

const Renderer::Impl::PartInfo& Renderer::Impl::PartOf(uint64_t id, const SDL_Rect& part) {
  const PartKey key{id, part.x, part.y, part.w, part.h};
  const auto known = parts.find(key);
  if (known != parts.end()) return known->second;
  const auto entry = spriteImages.find(id);
  const std::shared_ptr<const Image> image = entry != spriteImages.end() ? entry->second.lock() : nullptr;
  PartInfo info;  // not known: partly clear and not of one colour
  if (image != nullptr && part.x >= 0 && part.y >= 0 && part.w > 0 && part.h > 0 && part.x + part.w <= image->width &&
      part.y + part.h <= image->height) {
    info = {false, true, true};
    const uint32_t first = image->pixels[static_cast<std::size_t>(part.y) * static_cast<std::size_t>(image->width) + static_cast<std::size_t>(part.x)];
    for (int y = part.y; y < part.y + part.h; ++y) {
      for (int x = part.x; x < part.x + part.w; ++x) {
        const uint32_t texel = image->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) + static_cast<std::size_t>(x)];
        const uint32_t alpha = texel & 0xFFu;
        if (alpha != 0 && alpha != 0xFFu) info.partlyClear = true;
        if (alpha != 0xFFu) info.opaque = false;
        if (texel != first) info.oneColour = false;
      }
    }
  }
  return parts.emplace(key, info).first->second;
}

Renderer::Impl::PixelBox Renderer::Impl::ScreenBox() const {
  return {0, 0, static_cast<int>(static_cast<float>(ScreenWidth) * scaleX), static_cast<int>(screenHeight * scaleY)};
}

bool Renderer::Impl::MakeFrameTexture(int width, int height) {
  if (frameTexture != nullptr && frameWidth == width && frameHeight == height) return true;
  if (frameTexture != nullptr) SDL_DestroyTexture(frameTexture);
  frameValid = false;
  frameTexture = width > 0 && height > 0 ? SDL_CreateTexture(target, screenFormat, SDL_TEXTUREACCESS_TARGET, width, height) : nullptr;
  if (frameTexture == nullptr) {
    Warn(std::string("cannot keep the frame: ") + SDL_GetError());
    keepFrame = false;
    return false;
  }
  SDL_SetTextureBlendMode(frameTexture, SDL_BLENDMODE_NONE);
  frameWidth = width;
  frameHeight = height;
  return true;
}

namespace {

/// At most this many rectangles are redrawn apart; more are joined.
constexpr std::size_t MostDamageRects = 16;

}  // namespace

void Renderer::Impl::ComposeFrame() {
  const Placement placement{outputWidth, outputHeight, offsetX, offsetY, scaleX, scaleY, screenHeight};
  const bool samePlace = frameValid && placement == framePlacement;
  constexpr std::size_t None = static_cast<std::size_t>(-1);
  // This frame's drawings, each matched with the last frame's of the same object and part.
  spans.clear();
  for (std::size_t i = 0; i < recorded.size();) {
    Span span{recorded[i].item, i, i, 0, 0, {}};
    while (span.end < recorded.size() && recorded[span.end].item == span.key) ++span.end;
    spans.push_back(span);
    i = span.end;
  }
  previousIndex.clear();
  for (std::size_t s = 0; s < previousSpans.size(); ++s) previousIndex.emplace(previousSpans[s].key, s);
  matched.assign(spans.size(), None);
  unchanged.assign(spans.size(), 0);
  previousKept.assign(previousSpans.size(), 0);
  for (std::size_t s = 0; s < spans.size(); ++s) {
    const auto was = previousIndex.find(spans[s].key);
    if (was == previousIndex.end()) continue;
    matched[s] = was->second;
    previousKept[was->second] = 1;
    const Span& old = previousSpans[was->second];
    bool same = samePlace && old.end - old.begin == spans[s].end - spans[s].begin;
    for (std::size_t k = 0; same && k < spans[s].end - spans[s].begin; ++k) same = Same(previousRecorded[old.begin + k], recorded[spans[s].begin + k]);
    unchanged[s] = same ? 1 : 0;
  }

  // Copies SDL would scale come from kept stretches; a drawing SDL cannot cut exactly to a
  // rectangle (a scaled copy with no stretch, a triangle mesh) is only ever drawn whole. The
  // boxes of what each drawing may change. A drawing as in the last frame keeps what was found.
  stretchOf.assign(recorded.size(), nullptr);
  cuttable.assign(recorded.size(), 1);
  ink.clear();
  for (std::size_t s = 0; s < spans.size(); ++s) {
    Span& span = spans[s];
    span.inkBegin = ink.size();
    if (unchanged[s] != 0) {
      const Span& old = previousSpans[matched[s]];
      for (std::size_t k = 0; k < span.end - span.begin; ++k) {
        stretchOf[span.begin + k] = previousStretchOf[old.begin + k];
        if (stretchOf[span.begin + k] != nullptr) stretchOf[span.begin + k]->lastUsed = frame;
        cuttable[span.begin + k] = previousCuttable[old.begin + k];
      }
      span.box = old.box;
      ink.insert(ink.end(), previousInk.begin() + static_cast<std::ptrdiff_t>(old.inkBegin),
                 previousInk.begin() + static_cast<std::ptrdiff_t>(old.inkEnd));
      span.inkEnd = ink.size();
      continue;
    }
    span.box = BoxOf(recorded[span.begin]);
    for (std::size_t i = span.begin; i < span.end; ++i) {
      const Command& c = recorded[i];
      span.box.Add(BoxOf(c));
      if (c.kind == Command::Kind::Geometry) cuttable[i] = 0;
      // SDL turns or mirrors a copy at the logical size and scales the result, cut as it scales.
      if (c.kind == Command::Kind::CopyEx && (scaleX != 1 || scaleY != 1)) cuttable[i] = 0;
      if (c.kind == Command::Kind::Copy) stretchOf[i] = StretchedFor(c);
      if (c.kind == Command::Kind::Copy && stretchOf[i] == nullptr) {
        int w = 0, h = 0;
        SDL_Rect source{0, 0, 0, 0};
        if (c.texture != nullptr && SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h) == 0) source = {0, 0, w, h};
        if (!c.hasSource || SDL_IntersectRect(&c.source, &source, &source)) {
          const SDL_Rect placed = Placed(c.dest, scaleX, scaleY, false);
          // Scaled and cut, SDL samples other texels; all of one colour, any it samples will do.
          if ((placed.w != source.w || placed.h != source.h) && !PartOf(c.textureId, source).oneColour) cuttable[i] = 0;
        }
      }
      InkBoxes(c, stretchOf[i], ink);
    }
    span.inkEnd = ink.size();
  }

  if (!MakeFrameTexture(outputWidth, outputHeight)) {
    // No kept frame: everything straight onto the target.
    SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
    SDL_RenderClear(target);
    for (std::size_t i = 0; i < recorded.size(); ++i) Run(recorded[i], stretchOf[i]);
    ChangedWhole();
    lastItems = lastRedrawn = spans.size();
    lastPixels = static_cast<uint64_t>(outputWidth) * static_cast<uint64_t>(outputHeight);
    previousSpans.clear();
    return;
  }
  bool full = !frameValid || placement != framePlacement;

  // What changed since the last frame: each drawing that came, went or draws otherwise, where it
  // was and where it is.
  std::vector<PixelBox> damage;
  const auto addDamage = [&damage](PixelBox box) {
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return;
    // Joined with every box it meets, so the boxes never overlap.
    for (bool joined = true; joined;) {
      joined = false;
      for (std::size_t k = 0; k < damage.size(); ++k) {
        if (!damage[k].Overlaps(box)) continue;
        box.Add(damage[k]);
        damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(k));
        joined = true;
        break;
      }
    }
    damage.push_back(box);
  };
  if (!full) {
    // Drawings that stay must keep their order.
    std::size_t last = 0;
    for (std::size_t s = 0; s < spans.size(); ++s) {
      if (matched[s] == None) continue;
      if (matched[s] < last) full = true;
      last = matched[s];
    }
    const auto addInk = [&](const std::vector<PixelBox>& boxes, const Span& span) {
      for (std::size_t k = span.inkBegin; k < span.inkEnd; ++k) addDamage(boxes[k]);
    };
    for (std::size_t s = 0; !full && s < spans.size(); ++s) {
      if (unchanged[s] != 0) continue;
      if (matched[s] != None) addInk(previousInk, previousSpans[matched[s]]);
      addInk(ink, spans[s]);
    }
    for (std::size_t p = 0; !full && p < previousSpans.size(); ++p) {
      if (previousKept[p] == 0) addInk(previousInk, previousSpans[p]);
    }
    // Too many rectangles: one around them all.
    if (damage.size() > MostDamageRects) {
      PixelBox all = damage.front();
      for (const PixelBox& box : damage) all.Add(box);
      damage.assign(1, all);
    }
  }

  // Each rectangle as SDL cuts to it: a clip rectangle of whole logical pixels, scaled. A
  // drawing that cannot be cut lies wholly inside every rectangle it reaches into (else the
  // rectangle grows).
  struct Cut {
    SDL_Rect logical;
    PixelBox pixels;
  };
  std::vector<Cut> cuts;
  const PixelBox screen = ScreenBox();
  const auto onScreen = [&screen](PixelBox box) {
    return PixelBox{std::max(box.x0, screen.x0), std::max(box.y0, screen.y0), std::min(box.x1, screen.x1), std::min(box.y1, screen.y1)};
  };
  const auto inside = [](const PixelBox& box, const PixelBox& in) { return box.x0 >= in.x0 && box.y0 >= in.y0 && box.x1 <= in.x1 && box.y1 <= in.y1; };
  const auto axis = [](int from, int to, float scale, int& logicalFrom, int& logicalLength, int& pixelFrom, int& pixelTo) {
    logicalFrom = static_cast<int>(std::floor(static_cast<double>(from) / scale));
    int logicalTo = static_cast<int>(std::ceil(static_cast<double>(to) / scale));
    for (int tries = 0; tries < 8; ++tries) {
      pixelFrom = static_cast<int>(std::floor(static_cast<double>(logicalFrom) * scale));
      pixelTo = pixelFrom + static_cast<int>(std::floor(static_cast<double>(logicalTo - logicalFrom) * scale));
      if (pixelFrom > from) {
        --logicalFrom;
      } else if (pixelTo < to) {
        ++logicalTo;
      } else {
        break;
      }
    }
    logicalLength = logicalTo - logicalFrom;
  };
  std::vector<bool> drawn(spans.size(), false);
  int64_t area = 0;
  for (bool grown = true; grown && !full;) {
    grown = false;
    cuts.clear();
    area = 0;
    for (const PixelBox& damaged : damage) {
      const PixelBox box = onScreen(damaged);
      if (box.Area() == 0) continue;
      Cut cut{};
      axis(box.x0, box.x1, scaleX, cut.logical.x, cut.logical.w, cut.pixels.x0, cut.pixels.x1);
      axis(box.y0, box.y1, scaleY, cut.logical.y, cut.logical.h, cut.pixels.y0, cut.pixels.y1);
      if (!inside(box, cut.pixels)) full = true;
      area += cut.pixels.Area();
      cuts.push_back(cut);
    }
    // Cheaper drawn whole.
    if (area * 2 > screen.Area()) full = true;
    for (std::size_t s = 0; !full && s < spans.size(); ++s) {
      drawn[s] = false;
      for (const Cut& cut : cuts) {
        if (!spans[s].box.Overlaps(cut.pixels)) continue;
        bool reaches = false;
        for (std::size_t k = spans[s].inkBegin; !reaches && k < spans[s].inkEnd; ++k) reaches = ink[k].Overlaps(cut.pixels);
        if (!reaches) continue;
        drawn[s] = true;
        for (std::size_t i = spans[s].begin; i < spans[s].end; ++i) {
          const PixelBox whole = onScreen(BoxOf(recorded[i]));
          if (cuttable[i] || !whole.Overlaps(cut.pixels) || inside(whole, cut.pixels)) continue;
          PixelBox grow = whole;
          grow.Add(cut.pixels);
          addDamage(grow);
          grown = true;
        }
      }
    }
  }

  int logicalWidth = 0;
  int logicalHeight = 0;
  SDL_RenderGetLogicalSize(target, &logicalWidth, &logicalHeight);
  SDL_Texture* previousTarget = SDL_GetRenderTarget(target);
  SDL_SetRenderTarget(target, frameTexture);
  if (logicalWidth > 0 && logicalHeight > 0) SDL_RenderSetLogicalSize(target, logicalWidth, logicalHeight);
  std::size_t redrawn = 0;
  if (full) {
    SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
    SDL_RenderClear(target);
    for (std::size_t i = 0; i < recorded.size(); ++i) Run(recorded[i], stretchOf[i]);
    redrawn = spans.size();
    lastPixels = static_cast<uint64_t>(screen.Area());
    ++fullRedraws;
  } else {
    for (const Cut& cut : cuts) {
      SDL_RenderSetClipRect(target, &cut.logical);
      for (std::size_t s = 0; s < spans.size(); ++s) {
        if (!drawn[s] || !spans[s].box.Overlaps(cut.pixels)) continue;
        for (std::size_t i = spans[s].begin; i < spans[s].end; ++i) {
          if (BoxOf(recorded[i]).Overlaps(cut.pixels)) Run(recorded[i], stretchOf[i]);
        }
      }
    }
    SDL_RenderSetClipRect(target, nullptr);
    for (bool d : drawn) redrawn += d ? 1 : 0;
    lastPixels = static_cast<uint64_t>(area);
  }
  SDL_SetRenderTarget(target, previousTarget);
  frameValid = true;
  framePlacement = placement;

  // The logical screen's part of the kept frame, pixel for pixel. The bars beside it stay
  // black once cleared (nothing else draws there) while the target's picture stays the same:
  // then only the rectangles drawn again are copied.
  SDL_Window* window = SDL_RenderGetWindow(target);
  const void* picture = previousTarget != nullptr ? nullptr : window != nullptr ? static_cast<const void*>(SDL_GetWindowSurface(window)) : target;
  changed.clear();
  if (full || drawnOver || picture == nullptr || picture != clearedTarget) {
    ChangedWhole();
    SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
    SDL_RenderClear(target);
    clearedTarget = picture;
    drawnOver = false;
    const SDL_Rect source{offsetX, offsetY, screen.x1, screen.y1};
    const SDL_FRect dest{0, 0, static_cast<float>(ScreenWidth), screenHeight};
    SDL_RenderCopyF(target, frameTexture, &source, &dest);
  } else {
    for (const Cut& cut : cuts) {
      const PixelBox box = onScreen(cut.pixels);
      if (box.Area() == 0) continue;
      const SDL_Rect source{box.x0 + offsetX, box.y0 + offsetY, box.x1 - box.x0, box.y1 - box.y0};
      const SDL_FRect dest{ScaledTo(box.x0, scaleX), ScaledTo(box.y0, scaleY), ScaledTo(source.w, scaleX), ScaledTo(source.h, scaleY)};
      SDL_RenderCopyF(target, frameTexture, &source, &dest);
      changed.push_back({source.x, source.y, source.w, source.h});
    }
  }

  lastItems = spans.size();
  lastRedrawn = redrawn;
  std::swap(previousRecorded, recorded);
  std::swap(previousSpans, spans);
  std::swap(previousInk, ink);
  std::swap(previousStretchOf, stretchOf);
  std::swap(previousCuttable, cuttable);
}

void Renderer::Impl::Warn(const std::string& line) {
  if (warned.insert(line).second) fonts.GetLog().Write("render: " + line);
}

void Renderer::Impl::Draw(const Scene& scene) {
  ++frame;
  SDL_RenderGetScale(target, &scaleX, &scaleY);
  SDL_GetRendererOutputSize(target, &outputWidth, &outputHeight);
  int logicalWidth = 0;
  int logicalHeight = 0;
  SDL_RenderGetLogicalSize(target, &logicalWidth, &logicalHeight);
  offsetX = 0;
  offsetY = 0;
  if (logicalWidth > 0 && logicalHeight > 0) {
    offsetX = std::max(0, (outputWidth - static_cast<int>(std::floor(static_cast<float>(logicalWidth) * scaleX))) / 2);
    offsetY = std::max(0, (outputHeight - static_cast<int>(std::floor(static_cast<float>(logicalHeight) * scaleY))) / 2);
  }
  recording = software && keepFrame;
  recorded.clear();
  if (!recording) ChangedWhole();
  currentItem = 0;
  if (!recording) {
    SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
    SDL_RenderClear(target);
  }
  const Camera* camera = scene.MainCamera();
  Color background{0, 0, 0, 1};
  if (camera != nullptr) {
    background = camera->background;
    screenHeight = camera->screenSize.y;
  }
  background.a = 1;
  // Opaque: filled without blending.
  Command fill;
  fill.kind = Command::Kind::Fill;
  fill.dest = ToSdl(ScreenRect{0, 0, static_cast<float>(ScreenWidth), screenHeight}, screenHeight);
  fill.color = ToSdl(background);
  fill.blend = SDL_BLENDMODE_NONE;
  Emit(fill);
  DrawWorld(scene);

  std::vector<const Canvas*> canvases;
  scene.ForEach<Canvas>([&](Canvas& c) {
    if (c.enabled && c.Object().ActiveInHierarchy()) canvases.push_back(&c);
  });
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return std::make_tuple(a->sortingOrder, a->Object().Id()) < std::make_tuple(b->sortingOrder, b->Object().Id());
  });
  for (const Canvas* canvas : canvases) DrawCanvasTree(canvas->Object());
  if (recording) ComposeFrame();
  recording = false;
  recorded.clear();
  currentItem = 0;
  Evict();
}

void Renderer::Impl::DrawWorld(const Scene& scene) {
  const Camera* camera = scene.MainCamera();
  std::vector<const SpriteRenderer*> sprites;
  scene.ForEach<SpriteRenderer>([&](SpriteRenderer& s) {
    if (s.enabled && s.sprite != nullptr && s.Object().ActiveInHierarchy()) sprites.push_back(&s);
  });
  if (sprites.empty()) return;
  if (camera == nullptr) {
    Warn("the scene has no camera: world sprites are not drawn");
    return;
  }
  std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
    return std::make_tuple(a->sortingOrder, a->Object().Id()) < std::make_tuple(b->sortingOrder, b->Object().Id());
  });
  const float cameraPixels = camera->PixelsPerUnit();
  for (const SpriteRenderer* s : sprites) {
    const Sprite& sprite = *s->sprite;
    if (!(sprite.pixelsPerUnit > 0)) {
      Warn("sprite '" + sprite.name + "' has no positive pixels per unit");
      continue;
    }
    SDL_Texture* texture = TextureOf(sprite);
    if (texture == nullptr) continue;
    const GameObject& object = s->Object();
    const Vec3 centre = camera->WorldToScreenPoint(object.Position());
    const Vec3 euler = object.EulerAngles();
    // A turn about the vertical axis shows as a horizontal squash, mirrored past a quarter turn.
    const float turn = std::cos(euler.y * std::numbers::pi_v<float> / 180.0f);
    // The sprite's own size, unless the renderer asks for another one (a stretched backdrop).
    const bool sized = s->drawSize.x > 0 && s->drawSize.y > 0;
    const float worldWidth = sized ? s->drawSize.x : static_cast<float>(sprite.image->width) / sprite.pixelsPerUnit;
    const float worldHeight = sized ? s->drawSize.y : static_cast<float>(sprite.image->height) / sprite.pixelsPerUnit;
    const float width = worldWidth * cameraPixels * std::fabs(turn);
    const float height = worldHeight * cameraPixels;
    const bool mirrored = s->flipX != (turn < 0);
    const ScreenRect rect{centre.x - width / 2, centre.y - height / 2, width, height};
    if (!Finite(rect)) {
      Warn("object '" + object.Name() + "' has no finite position: its sprite is not drawn");
      continue;
    }
    Command copy;
    const SpriteTexture& entry = spriteTextures[sprite.image.get()];
    copy.texture = texture;
    copy.textureId = entry.id;
    copy.ink = &entry.ink;
    copy.dest = ToSdl(rect, screenHeight);
    copy.color = ToSdl(s->color);
    copy.angle = -static_cast<double>(euler.z);
    copy.flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    // As SDL does: neither turned nor mirrored is a plain copy.
    copy.kind = copy.flip == SDL_FLIP_NONE && static_cast<int>(copy.angle / 360) == copy.angle / 360 ? Command::Kind::Copy
                                                                                                    : Command::Kind::CopyEx;
    // Kept frames draw a mirrored sprite from a mirrored picture (the same pixels): SDL would
    // scale, mirror and scale it again each time, and it can then be cut to a rectangle.
    if (recording && copy.kind == Command::Kind::CopyEx) AsMirroredCopy(copy, sprite.image);
    currentItem = object.Id() * 4 + 1;
    Emit(copy);
  }
}

void Renderer::Impl::DrawCanvasTree(const GameObject& object) {
  if (!object.ActiveSelf() || object.IsDestroyed()) return;
  const ScreenRect box = WidgetBox(object);
  if (!Finite(box)) {
    Warn("widget '" + object.Name() + "' has no finite box: it is not drawn");
    return;
  }
  const Button* button = object.GetComponent<Button>();
  const bool disabled = button != nullptr && button->enabled && !button->interactable;
  for (const auto& component : object.Components()) {
    if (!component->enabled) continue;
    if (const auto* image = dynamic_cast<const ImageWidget*>(component.get())) {
      currentItem = object.Id() * 4 + 2;
      DrawImage(*image, box, disabled ? Multiply(image->color, DisabledTint) : image->color);
    } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
      if (text->text.empty()) continue;
      currentItem = object.Id() * 4 + 3;
      DrawText(text->text, StyleOf(*text), text->color, box);
    }
  }
  // A scroll view shows its children only inside its box.
  const bool wasClipping = clipping;
  const SDL_FRect outer = clip;
  if (const ScrollView* view = object.GetComponent<ScrollView>(); view != nullptr && view->enabled) {
    SDL_FRect r = ToSdl(box, screenHeight);
    if (clipping) {
      const float x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
      r = {x0, y0, std::max(0.0f, std::min(r.x + r.w, clip.x + clip.w) - x0), std::max(0.0f, std::min(r.y + r.h, clip.y + clip.h) - y0)};
    }
    clip = r;
    clipping = true;
  }
  for (const GameObject* child : object.Children()) {
    // A nested canvas is drawn in its own turn.
    if (child->GetComponent<Canvas>() == nullptr) DrawCanvasTree(*child);
  }
  clipping = wasClipping;
  clip = outer;
}

void Renderer::Impl::DrawImage(const ImageWidget& image, ScreenRect box, Color color) {
  const float fill = std::isfinite(image.fillAmount) ? std::clamp(image.fillAmount, 0.0f, 1.0f) : 0.0f;
  const bool filled = image.fillMethod != FillMethod::None;
  if (filled && fill <= 0) return;
  SDL_Texture* texture = nullptr;
  if (image.sprite != nullptr) {
    texture = TextureOf(*image.sprite);
    if (texture == nullptr) return;
    if (!filled && image.sprite->border > 0) {
      DrawSliced(*image.sprite, texture, box, color);
      return;
    }
    if (image.preserveAspect) {
      const float aspect = static_cast<float>(image.sprite->image->width) / static_cast<float>(image.sprite->image->height);
      if (box.width > box.height * aspect) {
        const float w = box.height * aspect;
        box.x += (box.width - w) / 2;
        box.width = w;
      } else {
        const float h = box.width / aspect;
        box.y += (box.height - h) / 2;
        box.height = h;
      }
    }
  }
  SDL_FPoint uv0{0, 0};  // top-left of the picture
  SDL_FPoint uv1{1, 1};
  if (image.fillMethod == FillMethod::Horizontal) {
    box.width *= fill;
    uv1.x = fill;
  } else if (image.fillMethod == FillMethod::Vertical) {
    box.height *= fill;
    uv0.y = 1 - fill;
  }
  if (texture == nullptr) {
    FillRect(box, color);
  } else {
    DrawQuad(texture, box, uv0, uv1, color);
  }
}

void Renderer::Impl::DrawQuad(SDL_Texture* texture, ScreenRect rect, SDL_FPoint uv0, SDL_FPoint uv1, Color color) {
  const SDL_FRect r = ToSdl(rect, screenHeight);
  const SDL_Color c = ToSdl(color);
  const std::array<SDL_Vertex, 4> vertices{{
      {{r.x, r.y}, c, {uv0.x, uv0.y}},
      {{r.x + r.w, r.y}, c, {uv1.x, uv0.y}},
      {{r.x + r.w, r.y + r.h}, c, {uv1.x, uv1.y}},
      {{r.x, r.y + r.h}, c, {uv0.x, uv1.y}},
  }};
  Command quad;
  quad.texture = texture;
  quad.textureId = SpriteId(texture);
  int textureWidth = 0;
  int textureHeight = 0;
  if (software && SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) == 0) {
    // SDL's software renderer draws such a quad as the copy of a rectangle, worked out so.
    const float w = static_cast<float>(textureWidth);
    const float h = static_cast<float>(textureHeight);
    SDL_Rect source{static_cast<int>(uv0.x * w), static_cast<int>(uv0.y * h), 0, 0};
    source.w = static_cast<int>(uv1.x * w - static_cast<float>(source.x));
    source.h = static_cast<int>(uv1.y * h - static_cast<float>(source.y));
    const SDL_FRect dest{vertices[0].position.x, vertices[0].position.y, vertices[2].position.x - vertices[0].position.x,
                         vertices[2].position.y - vertices[0].position.y};
    if (source.w > 0 && source.h > 0 && dest.w > 0 && dest.h > 0) {
      quad.kind = Command::Kind::Copy;
      quad.hasSource = true;
      quad.source = source;
      quad.dest = dest;
      quad.color = c;
      Emit(quad);
      return;
    }
  }
  quad.kind = Command::Kind::Geometry;
  quad.vertices = vertices;
  Emit(quad);
}

void Renderer::Impl::DrawSliced(const Sprite& sprite, SDL_Texture* texture, ScreenRect rect, Color color) {
  const int iw = sprite.image->width;
  const int ih = sprite.image->height;
  const int b = sprite.border;
  if (2 * b >= iw || 2 * b >= ih) {
    Warn("sprite '" + sprite.name + "' has a border too wide for its picture: stretched whole");
    DrawQuad(texture, rect, {0, 0}, {1, 1}, color);
    return;
  }
  // Borders keep the picture's pixel scale against the canvas (an integer factor), smaller
  // only when the box cannot hold two of them.
  const float shortSide = std::min(rect.width, rect.height);
  const float scale = sprite.pixelsPerUnit > 0 ? CanvasReferencePixelsPerUnit / sprite.pixelsPerUnit : 1.0f;
  int factor = std::clamp(static_cast<int>(std::lround(std::min(scale, 64.0f))), 1, 64);
  while (factor > 1 && static_cast<float>(2 * b * factor) > shortSide) --factor;
  const float edge = std::min(static_cast<float>(b * factor), shortSide / 2);

  const SDL_FRect r = ToSdl(rect, screenHeight);
  const std::array<int, 4> sx{0, b, iw - b, iw};
  const std::array<int, 4> sy{0, b, ih - b, ih};
  const std::array<float, 4> dx{r.x, r.x + edge, r.x + r.w - edge, r.x + r.w};
  const std::array<float, 4> dy{r.y, r.y + edge, r.y + r.h - edge, r.y + r.h};
  Command copy;
  copy.kind = Command::Kind::Copy;
  copy.texture = texture;
  copy.textureId = SpriteId(texture);
  copy.color = ToSdl(color);
  copy.hasSource = true;
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t col = 0; col < 3; ++col) {
      copy.source = {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      copy.dest = {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      if (copy.source.w <= 0 || copy.source.h <= 0 || copy.dest.w <= 0 || copy.dest.h <= 0) continue;
      Emit(copy);
    }
  }
}

SDL_Texture* Renderer::Impl::TextureOf(const Sprite& sprite) {
  const std::shared_ptr<const Image>& image = sprite.image;
  if (!image) {
    Warn("sprite '" + sprite.name + "' has no picture");
    return nullptr;
  }
  auto it = spriteTextures.find(image.get());
  if (it != spriteTextures.end()) {
    if (it->second.image.lock() == image) return it->second.texture;
    // Another picture now lives at a freed picture's address.
    spriteIds.erase(it->second.texture);
    spriteImages.erase(it->second.id);
    SDL_DestroyTexture(it->second.texture);
    spriteTextures.erase(it);
  }
  if (image->width <= 0 || image->height <= 0 ||
      image->pixels.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height)) {
    Warn("sprite '" + sprite.name + "' has a damaged picture (" + std::to_string(image->width) + "x" +
         std::to_string(image->height) + ", " + std::to_string(image->pixels.size()) + " pixels)");
    return nullptr;
  }
  SDL_Texture* texture =
      SDL_CreateTexture(target, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, image->width, image->height);
  if (texture == nullptr) {
    Warn("cannot make a texture for sprite '" + sprite.name + "': " + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, image->pixels.data(), image->width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  SpriteTexture& entry = spriteTextures[image.get()];
  entry = {image, texture, nextTextureId++, {}};
  spriteIds[texture] = entry.id;
  spriteImages[entry.id] = image;
  entry.ink = InkOf(*image);
  return texture;
}

std::vector<Renderer::Impl::InkSpan> Renderer::Impl::InkOf(const Image& image) {
  std::vector<InkSpan> ink(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    InkSpan& span = ink[static_cast<std::size_t>(y)];
    span = {image.width, 0};
    for (int x = 0; x < image.width; ++x) {
      if ((image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] & 0xFFu) == 0) continue;
      span.x0 = std::min(span.x0, x);
      span.x1 = x + 1;
    }
  }
  return ink;
}

Renderer::Impl::LineTexture* Renderer::Impl::LineOf(TTF_Font* font, const std::string& line, bool tight) {
  if (line.empty()) return nullptr;
  LineKey key{font, tight, line};
  auto it = lineTextures.find(key);
  if (it == lineTextures.end()) {
    // White glyphs, tinted when drawn: one texture serves every colour.
    SDL_Surface* argb = RasteriseLine(font, line, tight);
    LineTexture entry;
    {
      if (argb != nullptr) ++rasterisations;
      if (argb != nullptr) {
        int left = argb->w, right = -1, top = argb->h, bottom = -1;
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
          const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
          for (int x = 0; x < argb->w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
        }
        SDL_UnlockSurface(argb);
        entry.width = argb->w;
        entry.height = argb->h;
        entry.ink = right >= 0 ? SDL_Rect{left, top, right - left + 1, bottom - top + 1} : SDL_Rect{0, 0, 0, 0};
        entry.id = nextTextureId++;
        entry.texture = SDL_CreateTextureFromSurface(target, argb);
        SDL_FreeSurface(argb);
        if (entry.texture != nullptr) {
          SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
          // Shrunk with the window, text is filtered, not sampled: thin strokes (an i, an l) stay.
          SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        }
      }
    }
    if (entry.texture == nullptr) Warn(std::string("cannot rasterise a text line: ") + SDL_GetError());
    it = lineTextures.emplace(std::move(key), entry).first;
  }
  it->second.lastUsed = frame;
  return it->second.texture != nullptr ? &it->second : nullptr;
}

const Renderer::Impl::Layout* Renderer::Impl::LayoutOf(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight) {
  std::string key = style.family;
  for (int v : {style.fontSize, style.bestFit ? style.minSize : 0, style.bestFit ? style.maxSize : 0,
                static_cast<int>(style.wrap), static_cast<int>(std::lround(boxWidth * 8)),
                static_cast<int>(std::lround(boxHeight * 8))}) {
    key += '\x1f';
    key += std::to_string(v);
  }
  key += '\x1f';
  key += text;
  auto it = layouts.find(key);
  if (it == layouts.end()) {
    Layout layout;
    static_cast<TextFit&>(layout) = FitText(fonts, text, style, boxWidth, boxHeight);
    it = layouts.emplace(std::move(key), std::move(layout)).first;
  }
  it->second.lastUsed = frame;
  return it->second.font != nullptr ? &it->second : nullptr;
}

void Renderer::Impl::DrawText(std::string_view text, std::string_view family, int size, Color color, ScreenRect rect,
                        TextAnchor anchor, bool wrap, bool outline) {
  TextStyle style;
  style.family = std::string(family);
  style.fontSize = size;
  style.anchor = anchor;
  style.wrap = wrap;
  style.outline = outline;
  DrawText(text, style, color, rect);
}

void Renderer::Impl::DrawText(std::string_view text, const TextStyle& style, Color color, ScreenRect rect) {
  if (text.empty() || !Finite(rect) || rect.width <= 0 || rect.height <= 0) return;
  const Layout* layout = LayoutOf(text, style, rect.width, rect.height);
  if (layout == nullptr) return;
  std::vector<LineTexture*> lines;
  for (const std::string& line : layout->lines) lines.push_back(LineOf(layout->font, line, layout->tightSeparators));

  // Vertical extent of the block, from the top of its first line box (or its first ink).
  const int fontHeight = TTF_FontHeight(layout->font);
  int extentTop = 0;
  int extentBottom = (static_cast<int>(lines.size()) - 1) * layout->lineSkip + fontHeight;
  if (style.alignByGeometry) {
    int top = extentBottom;
    int bottom = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == nullptr || lines[i]->ink.h == 0) continue;
      const int lineTop = static_cast<int>(i) * layout->lineSkip;
      top = std::min(top, lineTop + lines[i]->ink.y);
      bottom = std::max(bottom, lineTop + lines[i]->ink.y + lines[i]->ink.h);
    }
    if (bottom > top) {
      extentTop = top;
      extentBottom = bottom;
    }
  }
  const SDL_FRect box = ToSdl(rect, screenHeight);
  const int anchor = static_cast<int>(style.anchor);
  const int column = anchor % 3;  // left, centre, right
  const int row = anchor / 3;     // upper, middle, lower
  const float extent = static_cast<float>(extentBottom - extentTop);
  float blockTop = box.y;
  if (row == 1) blockTop = box.y + (box.h - extent) / 2;
  if (row == 2) blockTop = box.y + box.h - extent;
  blockTop -= static_cast<float>(extentTop);

  for (std::size_t i = 0; i < lines.size(); ++i) {
    LineTexture* line = lines[i];
    if (line == nullptr) continue;
    const int inkLeft = style.alignByGeometry ? line->ink.x : 0;
    const int inkWidth = style.alignByGeometry ? line->ink.w : line->width;
    float left = box.x;
    if (column == 1) left = box.x + (box.w - static_cast<float>(inkWidth)) / 2;
    if (column == 2) left = box.x + box.w - static_cast<float>(inkWidth);
    // Whole pixels keep the glyphs sharp.
    const int x = static_cast<int>(std::lround(left)) - inkLeft;
    const int y = static_cast<int>(std::lround(blockTop)) + static_cast<int>(i) * layout->lineSkip;
    Command copy;
    copy.kind = Command::Kind::Copy;
    copy.texture = line->texture;
    copy.textureId = line->id;
    const auto place = [&](int px, int py) {
      copy.dest = {static_cast<float>(px), static_cast<float>(py), static_cast<float>(line->width), static_cast<float>(line->height)};
      Emit(copy);
    };
    if (style.outline) {
      copy.color = ToSdl(Color{0, 0, 0, color.a});
      for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
          if (ox != 0 || oy != 0) place(x + ox, y + oy);
        }
      }
    }
    copy.color = ToSdl(color);
    place(x, y);
  }
}

void Renderer::Impl::FillRect(ScreenRect rect, Color color) {
  if (!Finite(rect)) return;
  Command fill;
  fill.kind = Command::Kind::Fill;
  fill.dest = ToSdl(rect, screenHeight);
  fill.color = ToSdl(color);
  // An opaque colour covers what lies under it: no blending to do.
  fill.blend = fill.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  Emit(fill);
}

void Renderer::Impl::DrawSprite(const Sprite& sprite, ScreenRect rect, Color tint) {
  if (!Finite(rect)) return;
  SDL_Texture* texture = TextureOf(sprite);
  if (texture == nullptr) return;
  if (sprite.border > 0) {
    DrawSliced(sprite, texture, rect, tint);
  } else {
    DrawQuad(texture, rect, {0, 0}, {1, 1}, tint);
  }
}

void Renderer::Impl::Forget(uint64_t id, SDL_Texture* texture) {
  std::erase_if(stretched, [&](auto& s) {
    if (std::get<0>(s.first) != id) return false;
    SDL_DestroyTexture(s.second.texture);
    return true;
  });
  std::erase_if(parts, [id](const auto& part) { return std::get<0>(part.first) == id; });
  spriteIds.erase(texture);
  spriteImages.erase(id);
  SDL_DestroyTexture(texture);
}

void Renderer::Impl::Evict() {
  if (frame % EvictEveryFrames != 0) return;
  const auto stale = [this](uint64_t lastUsed) { return lastUsed + TextKeepFrames < frame; };
  for (auto it = lineTextures.begin(); it != lineTextures.end();) {
    if (stale(it->second.lastUsed)) {
      SDL_DestroyTexture(it->second.texture);
      it = lineTextures.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(layouts, [&](const auto& entry) { return stale(entry.second.lastUsed); });
  for (auto it = stretched.begin(); it != stretched.end();) {
    if (stale(it->second.lastUsed)) {
      SDL_DestroyTexture(it->second.texture);
      it = stretched.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = mirroredTextures.begin(); it != mirroredTextures.end();) {
    if (it->second.image.expired() || stale(it->second.lastUsed)) {
      Forget(it->second.id, it->second.texture);
      it = mirroredTextures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = spriteTextures.begin(); it != spriteTextures.end();) {
    if (it->second.image.expired()) {
      Forget(it->second.id, it->second.texture);
      it = spriteTextures.erase(it);
    } else {
      ++it;
    }
  }
}

Renderer::Renderer(SDL_Renderer* target, FontLibrary& fonts) : impl(std::make_unique<Impl>(target, fonts)) {}
Renderer::~Renderer() = default;
void Renderer::Draw(const Scene& scene) { impl->Draw(scene); }
void Renderer::FillRect(ScreenRect rect, Color color) { impl->FillRect(rect, color); }
void Renderer::DrawSprite(const Sprite& sprite, ScreenRect rect, Color tint) { impl->DrawSprite(sprite, rect, tint); }
void Renderer::DrawText(std::string_view text, std::string_view family, int size, Color color, ScreenRect rect, TextAnchor anchor,
                        bool wrap, bool outline) {
  impl->DrawText(text, family, size, color, rect, anchor, wrap, outline);
}
void Renderer::DrawText(std::string_view text, const TextStyle& style, Color color, ScreenRect rect) {
  impl->DrawText(text, style, color, rect);
}
float Renderer::DrawnScreenHeight() const { return impl->screenHeight; }
uint64_t Renderer::TextRasterisations() const { return impl->rasterisations; }
std::size_t Renderer::CachedTextTextures() const { return impl->lineTextures.size(); }
bool Renderer::KeepsFrame() const { return impl->keepFrame; }
void Renderer::SetKeepFrame(bool on) { impl->keepFrame = on; }
std::size_t Renderer::DrawnItems() const { return impl->lastItems; }
std::size_t Renderer::RedrawnItems() const { return impl->lastRedrawn; }
uint64_t Renderer::RedrawnPixels() const { return impl->lastPixels; }
uint64_t Renderer::FullRedraws() const { return impl->fullRedraws; }
const std::vector<OutputRect>& Renderer::ChangedRects() const { return impl->changed; }

}  // namespace Engine
