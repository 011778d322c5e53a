/*
 * Draws the game's sprites in code and returns them in a map keyed by name. Small figures and
 * icons come from character maps turned into pixels through a palette, while scenery is computed
 * from formulas and a generator with fixed seeds. Both kinds are drawn on Canvas, where a later
 * write replaces an earlier one, so the order of drawing decides what lies on top, and outlines
 * come after the shape they surround. MakeSprites calls the drawing functions and hands each image
 * to Add, which attaches its scale and border. Colours are 32-bit values with red in the top byte
 * and alpha in the lowest; alpha zero means clear.
 */
#include "content/art/PixelArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

namespace Content {

// The first row sets the width and each later row has to match it; a row of another length or a
// character without a colour throws std::invalid_argument, so a typing slip in a map shows up at
// once instead of skewing the picture. An empty map gives a 0 x 0 image.
Engine::Image ImageFromMap(const std::vector<std::string>& rows, const Palette& palette) {
  Engine::Image image;
  image.height = static_cast<int>(rows.size());
  image.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0u);
  for (size_t y = 0; y < rows.size(); ++y) {
    const std::string& row = rows[y];
    if (static_cast<int>(row.size()) != image.width) {
      throw std::invalid_argument("pixel map row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                                  " characters, expected " + std::to_string(image.width));
    }
    for (size_t x = 0; x < row.size(); ++x) {
      const char c = row[x];
      // The dot is tested before the palette, so it means clear even if a palette defines it; the
      // pixel keeps the zero it was filled with.
      if (c == '.') continue;
      const auto found = palette.find(c);
      if (found == palette.end()) {
        throw std::invalid_argument(std::string("pixel map uses undefined palette character '") + c + "' at row " +
                                    std::to_string(y) + ", column " + std::to_string(x));
      }
      // Pixels are stored row by row from the top: in an image 16 wide, column 3 of row 2 is
      // element 35.
      image.pixels[y * static_cast<size_t>(image.width) + x] = found->second;
    }
  }
  return image;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Colours and small tools
// ---------------------------------------------------------------------------------------------

constexpr uint32_t Rgb(uint32_t rgb) { return (rgb << 8) | 0xFFu; }
// The alpha takes the byte freed by the shift: Rgba(0x9aafcc, 0xC0) gives 0x9aafccC0.
constexpr uint32_t Rgba(uint32_t rgb, uint32_t alpha) { return (rgb << 8) | (alpha & 0xFFu); }

// The shift picks the channel: 24 for red, 16 for green, 8 for blue and 0 for alpha.
int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFFu); }

// Rounds each channel and clamps it to 0..255 before shifting. Without the clamp a value such as
// 300 would need nine bits and spill into the channel above it.
uint32_t Pack(float r, float g, float b, float a) {
  auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return (byte(r) << 24) | (byte(g) << 16) | (byte(b) << 8) | byte(a);
}

/// Linear blend of two colours, t in [0, 1].
uint32_t Mix(uint32_t a, uint32_t b, float t) {
  // Blends on plain channel values, alpha included: from 100 to 200 with t = 0.25 gives 125.
  auto lerp = [t](int x, int y) { return static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t; };
  return Pack(lerp(Channel(a, 24), Channel(b, 24)), lerp(Channel(a, 16), Channel(b, 16)),
              lerp(Channel(a, 8), Channel(b, 8)), lerp(Channel(a, 0), Channel(b, 0)));
}

/// Grey of the same brightness, scaled by `level`; keeps alpha.
uint32_t Greyed(uint32_t c, float level) {
  // The three weights add up to 1, so the brightness stays within 0..255 whatever the colour.
  const float lum = 0.30f * static_cast<float>(Channel(c, 24)) + 0.55f * static_cast<float>(Channel(c, 16)) +
                    0.15f * static_cast<float>(Channel(c, 8));
  // The added 18 keeps black from staying black: at level 0.7, black becomes about 18 and white
  // about 197. Green and blue are then lowered a little, which makes the grey slightly warm.
  const float v = lum * level + 18.0f;
  return Pack(v, v * 0.98f, v * 0.96f, static_cast<float>(Channel(c, 0)));
}

/// Deterministic xorshift generator, so every build draws the same pixels.
class Rng {
 public:
  // A state of zero would give zero for ever, since each step only shifts the state and xors it
  // with itself; a zero seed is therefore swapped for a fixed nonzero one.
  explicit Rng(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  // Each call advances the one shared state, so adding, removing or reordering a draw changes
  // every later number and with it the rest of that picture. Unit keeps the top 24 bits, which a
  // float holds exactly, so its result stays below 1. Range takes a remainder and needs hi >= lo.
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  /// Uniform in [0, 1).
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
  /// Uniform integer in [lo, hi].
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }

 private:
  uint32_t state;
};

/// A drawing surface with the few primitives the sprites need.
class Canvas {
 public:
  // A new canvas is wholly clear, which Outline and the Opaque tests rely on to tell the shape
  // from its surroundings.
  Canvas(int w, int h) {
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0u);
  }
  // Takes over a finished image, so that a character map or another sprite can be drawn on
  // further.
  explicit Canvas(Engine::Image from) : image(std::move(from)) {}

  int W() const { return image.width; }
  int H() const { return image.height; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < image.width && y < image.height; }
  // Outside the canvas reads as clear, so the neighbour tests in Outline, Cloud and the rim passes
  // need no checks at the edges.
  uint32_t Get(int x, int y) const { return Inside(x, y) ? image.pixels[Index(x, y)] : 0u; }
  bool Opaque(int x, int y) const { return (Get(x, y) & 0xFFu) != 0; }
  // Replaces the pixel without blending, even with a translucent or clear colour; writing 0
  // erases. Writes outside are dropped, so shapes may run over the edge.
  void Set(int x, int y, uint32_t c) {
    if (Inside(x, y)) image.pixels[Index(x, y)] = c;
  }
  void Fill(int x, int y, int w, int h, uint32_t c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Set(i, j, c);
  }
  // Integer line stepping with both ends drawn. From (12,20) to (17,22), dx is 5, dy is -2 and err
  // starts at 3; the pixels are (12,20), (13,20), (14,21), (15,21), (16,22) and (17,22).
  void Line(int x0, int y0, int x1, int y1, uint32_t c) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      Set(x0, y0, c);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) { err += dy; x0 += sx; }
      if (e2 <= dx) { err += dx; y0 += sy; }
    }
  }
  /// Pixels whose centres lie within r of (cx, cy).
  void Disc(float cx, float cy, float r, uint32_t c) {
    for (int y = 0; y < H(); ++y)
      for (int x = 0; x < W(); ++x) {
        // The half puts the test at the middle of the pixel, so a centre of 7.0 lies between
        // columns 6 and 7 and gives a disc of even width, while 5.5 lies in the middle of row 5.
        const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
        if (dx * dx + dy * dy <= r * r) Set(x, y, c);
      }
  }
  /// Draws the opaque pixels of a map at (x, y).
  void Stamp(const std::vector<std::string>& rows, const Palette& palette, int x = 0, int y = 0) {
    Stamp(ImageFromMap(rows, palette), x, y);
  }
  void Stamp(const Engine::Image& src, int x, int y) {
    for (int j = 0; j < src.height; ++j)
      for (int i = 0; i < src.width; ++i) {
        const uint32_t c = src.pixels[static_cast<size_t>(j) * static_cast<size_t>(src.width) + static_cast<size_t>(i)];
        // Clear source pixels leave what lies beneath, which is what lets layers be stacked. Other
        // pixels are copied as they are, alpha and all.
        if (c & 0xFFu) Set(x + i, y + j, c);
      }
  }
  /// Paints every clear pixel that touches an opaque one (4-neighbours, or 8 with `corners`).
  void Outline(uint32_t c, bool corners = false) {
    // Neighbours are looked up in a copy. Read from the canvas itself, freshly painted outline
    // pixels would count as part of the shape and the outline would spread on to the right and
    // downwards. The line lies outside the shape, so a shape touching the canvas edge gets none on
    // that side.
    const Canvas before = *this;
    for (int y = 0; y < H(); ++y)
      for (int x = 0; x < W(); ++x) {
        if (before.Opaque(x, y)) continue;
        bool touch = before.Opaque(x - 1, y) || before.Opaque(x + 1, y) || before.Opaque(x, y - 1) ||
                     before.Opaque(x, y + 1);
        if (corners)
          touch = touch || before.Opaque(x - 1, y - 1) || before.Opaque(x + 1, y - 1) ||
                  before.Opaque(x - 1, y + 1) || before.Opaque(x + 1, y + 1);
        if (touch) Set(x, y, c);
      }
  }
  /// Replaces every pixel through `f(x, y, colour)`.
  template <typename F>
  void Map(F f) {
    // Clear pixels are passed to f too, so f has to hand them back unchanged if the shape is to
    // keep its silhouette.
    for (int y = 0; y < H(); ++y)
      for (int x = 0; x < W(); ++x) Set(x, y, f(x, y, Get(x, y)));
  }

  Engine::Image image;

 private:
  // Does no range check of its own; Get and Set call it only after Inside has passed.
  size_t Index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x);
  }
};

// Shared palette: warm, each material in three or four shades over one dark outline.
constexpr uint32_t Ink = Rgb(0x2b1b14);
// In these groups a higher number is a darker shade, so a surface lit from the top left runs from
// 1 at that side to the highest number at the opposite one.
constexpr uint32_t Gold1 = Rgb(0xfff3b0), Gold2 = Rgb(0xf8cf4a), Gold3 = Rgb(0xdc952c), Gold4 = Rgb(0x9e5a1e);
constexpr uint32_t Red1 = Rgb(0xffb3a1), Red2 = Rgb(0xf0553e), Red3 = Rgb(0xc22c2c), Red4 = Rgb(0x7c1622);
constexpr uint32_t Wood1 = Rgb(0xdca162), Wood2 = Rgb(0xb4703a), Wood3 = Rgb(0x844b26), Wood4 = Rgb(0x57311b);
constexpr uint32_t Rock1 = Rgb(0xa08e7e), Rock2 = Rgb(0x7d6c61), Rock3 = Rgb(0x5c4e48), Rock4 = Rgb(0x3d3331);
constexpr uint32_t Metal1 = Rgb(0xe4e7ea), Metal2 = Rgb(0xa9b0b8), Metal3 = Rgb(0x6c7480);
constexpr uint32_t Skin1 = Rgb(0xf6c8a0), Skin2 = Rgb(0xd4916a);
constexpr uint32_t Blue1 = Rgb(0x5a8ccc), Blue2 = Rgb(0x3a5f98), Blue3 = Rgb(0x263f6a);
constexpr uint32_t Cream1 = Rgb(0xfaf0d2), Cream2 = Rgb(0xe3cb97), Cream3 = Rgb(0xb8985e);
constexpr uint32_t White = Rgb(0xffffff);

using Rows = std::vector<std::string>;

/// The palette most maps share; a map adds its own characters on top.
Palette BasePalette() {
  // Returned by value, so a map that adds or changes characters through With works on its own copy
  // and leaves the others alone.
  return {{'K', Ink},     {'Y', Gold1},  {'G', Gold2},   {'g', Gold3},   {'o', Gold4},   {'R', Red1},
          {'r', Red2},    {'q', Red3},   {'Q', Red4},    {'W', Wood1},   {'w', Wood2},   {'v', Wood3},
          {'V', Wood4},   {'A', Rock1},  {'a', Rock2},   {'z', Rock3},   {'Z', Rock4},   {'M', Metal1},
          {'m', Metal2},  {'n', Metal3}, {'s', Skin1},   {'S', Skin2},   {'B', Blue1},   {'b', Blue2},
          {'d', Blue3},   {'C', Cream1}, {'c', Cream2},  {'x', Cream3},  {'#', White}};
}

Palette With(Palette p, std::initializer_list<std::pair<const char, uint32_t>> extra) {
  // Assigning through the index replaces a character that the palette already has, where an insert
  // would keep the old colour.
  for (const auto& [k, v] : extra) p[k] = v;
  return p;
}

// ---------------------------------------------------------------------------------------------
// Miner: a figure facing right, built from a body, a pair of legs and a pose of arms and pick.
// ---------------------------------------------------------------------------------------------

const Rows& MinerHead() {
  // The first of the nine rows is blank, so lifting the figure by one pixel in the walk does not
  // cut off the helmet.
  static const Rows rows = {
      "................",
      "......GGGG......",
      ".....GYYGGGLL...",
      ".....GGGGGgLL...",
      "....ogggggggggo.",
      "......hhssss....",
      "......hhsEsss...",
      "......hhsssS....",
      ".......SSSS.....",
  };
  return rows;
}

// Five rows for the four between the head and the legs. Standing, the torso fills rows 9..13 and
// the legs cover its last row; lifted by one pixel it fills rows 8..12 and still meets the legs at
// row 13 without a gap.
const Rows& MinerTorso() {
  static const Rows rows = {
      "......rrrrr.....",
      ".....rrbrrbq....",
      ".....qrbrrbq....",
      ".....qbbbbbq....",
      "......bbbbb.....",
  };
  return rows;
}

// Legs occupy rows 13..15 of the frame (the last row holds the outline).
const std::array<Rows, 4>& MinerLegs() {
  // Indexed by the walk frame. Frames 0 and 2 are the wide strides with the light and dark leg
  // swapped, and frames 1 and 3 are the moments when the legs pass each other, so the four repeat
  // as a cycle.
  static const std::array<Rows, 4> rows = {{
      {"......bd.bb.....", ".....dd...bb....", "....VVV...VVV..."},
      {"......bdbb......", "......ddbb......", "......VVVVV....."},
      {"......bb.db.....", ".....bb...dd....", "....VVV...VVV..."},
      {"......bbdb......", "......bbdd......", "......VVVVV....."},
  }};
  return rows;
}

// Adds the miner's own characters: L for the pale patch on the helmet, E for the eye and h for the
// hair.
Palette MinerPalette() {
  return With(BasePalette(), {{'L', Rgb(0xfffbe0)}, {'E', Ink}, {'h', Rgb(0x6b3a20)}});
}

/// A layer drawn from a fill-only map and given its own outline, so it reads over what lies beneath.
Engine::Image Layer(const Rows& rows, const Palette& palette) {
  Canvas c(ImageFromMap(rows, palette));
  // Outlined on its own before stamping, so the dark edge also shows where an arm or the handle
  // crosses the body. Once stamped onto the body, Outline could no longer find clear pixels there.
  c.Outline(Ink);
  return c.image;
}

/// Body of the miner (head, torso, legs) with its outline, shifted up by `bob` pixels.
Canvas MinerBody(int legs, int bob) {
  const Palette pal = MinerPalette();
  Canvas body(16, 16);
  body.Stamp(MinerHead(), pal, 0, bob);
  body.Stamp(MinerTorso(), pal, 0, 9 + bob);
  // The legs take no bob: the feet stay at the same height while the rest of the body rises. They
  // come after the torso because the two share row 13. legs must be in 0..3.
  body.Stamp(MinerLegs()[static_cast<size_t>(legs)], pal, 0, 13);
  // One outline around the joined parts; outlining the parts one by one would draw dark seams at
  // the neck and the waist.
  body.Outline(Ink);
  return body;
}

// Stacks three layers: what lies behind the body, the body, and what lies before it. The body
// arrives already lifted by its own bob, so the caller must pass the same bob here, or the pick
// would slide against the shoulder.
Engine::Image MinerFrame(const Rows& back, const Canvas& body, const Rows& front, int bob) {
  const Palette pal = MinerPalette();
  Canvas c(16, 16);
  c.Stamp(Layer(back, pal), 0, bob);
  c.Stamp(body.image, 0, 0);
  // An empty front means that the pose has nothing before the body, and the layer is left out.
  if (!front.empty()) c.Stamp(Layer(front, pal), 0, bob);
  return c.image;
}

Engine::Image MinerWalk(int frame) {
  // Pick over the shoulder, its head behind the back; the front hand grips the handle.
  static const Rows back = {
      "................",
      "..M.............",
      ".Mm.............",
      ".Mm.............",
      ".mmw............",
      ".mnww...........",
      ".n..ww..........",
      ".n...ww.........",
      "..n...ww........",
      ".......ww.......",
      "........ww......",
      ".........ww.....",
      "..........ww....",
      "................",
      "................",
      "................",
  };
  static const Rows front = {
      "................",
      "................",
      "................",
      "................",
      "................",
      "................",
      "................",
      "................",
      "................",
      "................",
      ".........r......",
      "..........ss....",
      "...........v....",
      "................",
      "................",
      "................",
  };
  // Frames 1 and 3, with the legs together, lift the figure by one pixel; negative is up because
  // rows count downwards.
  const int bob = (frame % 2 == 1) ? -1 : 0;
  return MinerFrame(back, MinerBody(frame, bob), front, bob);
}

// Frame 0 is wound up, 1 is overhead and 2 is struck. The pick lies behind the body only in frame
// 0, so the other two have an empty back map.
Engine::Image MinerMine(int frame) {
  static const std::array<Rows, 3> back = {{
      {
          // wound up: pick raised behind the head
          ".MMMmn..........",
          "M.w.............",
          "..w.............",
          "...w............",
          "...w............",
          "....w...........",
          "....w...........",
          "................",
          "................",
          "................",
          "................",
          "................",
          "................",
          "................",
          "................",
          "................",
      },
      {}, {},
  }};
  static const std::array<Rows, 3> front = {{
      {
          "................",
          "................",
          "................",
          "................",
          "................",
          "................",
          "................",
          "....s...........",
          "................",
          "................",
          "................",
          "................",
          "................",
          "................",
          "................",
          "................",
      },
      {
          // overhead: pick held up in front of the helmet
          "..........MMMmm.",
          ".........M...wn.",
          ".............w..",
          ".............w..",
          ".............w..",
          ".............w..",
          ".............w..",
          ".............w..",
          "............sw..",
          "..........rr....",
          "................",
          "................",
          "................",
          "................",
          "................",
          "................",
      },
      {
          // struck: pick driven forward and down into the rock
          "................",
          "................",
          "................",
          "................",
          "..............M.",
          "..............M.",
          "..............m.",
          "..............m.",
          "............wwm.",
          "..........sw..n.",
          ".........r....n.",
          "..............n.",
          "................",
          "................",
          "................",
          "................",
      },
  }};
  static const Rows none(16, std::string(16, '.'));
  // Stands in a blank 16 x 16 map for an empty back, so MinerFrame gets a full layer in each pose.
  const Rows& b = back[static_cast<size_t>(frame)].empty() ? none : back[static_cast<size_t>(frame)];
  // The same leg pose and no bob throughout, so the feet stay planted and only the arms and the
  // pick move.
  return MinerFrame(b, MinerBody(0, 0), front[static_cast<size_t>(frame)], 0);
}

// This map carries its own outline as K, so it is not put through Outline, which would add a
// second line around it.
Engine::Image Cart() {
  return ImageFromMap(
      {
          "....KK.KKK....",
          "..KKYGKGYGKK..",
          ".KGgGGgGGgGgK.",
          "KMMMMMMMMMMMmK",
          "KmWwwWwwwWwwnK",
          ".KmwwWwwwWwnK.",
          ".KnvvvvvvvvnK.",
          "..KMnK..KMnK..",
          "...KK....KK...",
      },
      BasePalette());
}

// ---------------------------------------------------------------------------------------------
// Scenery
// ---------------------------------------------------------------------------------------------

/// Stone wall of cells split by dark cracks, lit from the top left, with veins of gold.
Engine::Image Veins() {
  constexpr int W = 32, H = 72;
  Canvas c(W, H);
  // A fixed seed, so the cracks, veins and nuggets come out the same each time.
  Rng rng(0x5EED0001u);
  struct Seed { float x, y; uint32_t tone; };
  std::vector<Seed> seeds;
  const uint32_t tones[3] = {Rock1, Rock2, Rock3};
  // Scatters 27 cell centres over a loose grid of three columns and nine rows: column 1 has its
  // centre at an x from 13 to just under 21. The jitter hides the grid while keeping the cells
  // close in size. The braces evaluate from left to right, which fixes the order of the draws for
  // x, y and tone.
  for (int gy = 0; gy < 9; ++gy)
    for (int gx = 0; gx < 3; ++gx)
      seeds.push_back({static_cast<float>(gx) * 11.0f + 2.0f + rng.Unit() * 8.0f,
                       static_cast<float>(gy) * 8.0f + 1.0f + rng.Unit() * 6.0f, tones[rng.Range(0, 2)]});
  // Ragged right edge.
  std::array<int, H> edge{};
  float e = 28.0f;
  for (int y = 0; y < H; ++y) {
    // The edge wanders by at most 1.1 pixels a row between 25 and 30. The upper bound leaves
    // column 31 for the dark rim, and the lower one keeps the veins and nuggets, which reach
    // column 25 at most, on stone.
    e = std::clamp(e + (rng.Unit() - 0.5f) * 2.2f, 25.0f, 30.0f);
    edge[static_cast<size_t>(y)] = static_cast<int>(e);
  }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (x > edge[static_cast<size_t>(y)]) continue;
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // d1 and d2 become the distances to the nearest and second nearest centre; the nearest one
      // gives the pixel its tone.
      float d1 = 1e9f, d2 = 1e9f;
      const Seed* best = nullptr;
      for (const Seed& s : seeds) {
        const float d = std::hypot(px - s.x, py - s.y);
        if (d < d1) { d2 = d1; d1 = d; best = &s; }
        else if (d < d2) d2 = d;
      }
      uint32_t col = best->tone;
      // Near the border of two cells both distances are almost equal, so a small difference marks
      // a crack. With 5.0 and 5.6 the difference is 0.6 and the pixel turns dark.
      if (d2 - d1 < 1.1f) col = Rock4;
      else {
        // Positive where the pixel lies up and to the left of its centre: 3 left and 3 above gives
        // 6 / 4.24, about 1.41, the largest value possible. The small addend prevents a division
        // by zero when a pixel falls right on its centre.
        const float lit = ((best->x - px) + (best->y - py)) / (d1 + 0.001f);  // towards the top left
        if (lit < -0.9f && d2 - d1 < 3.0f) col = Mix(col, Rock4, 0.45f);
        else if (lit > 0.9f && d2 - d1 < 2.6f) col = Mix(col, Rock1, 0.6f);
        // Drawn for stone but not for cracks, so a change to the crack width also changes the
        // random numbers that everything after it gets.
        if (rng.Unit() < 0.06f) col = Mix(col, Rock4, 0.3f);
      }
      c.Set(x, y, col);
    }
  // Gold veins: wandering streaks of varying thickness, lit from the top left.
  for (int v = 0; v < 2; ++v) {
    // The first vein starts between columns 5 and 9, the second between 16 and 20.
    float x = 5.0f + static_cast<float>(v) * 11.0f + rng.Unit() * 4.0f;
    float slope = (rng.Unit() - 0.5f) * 0.8f;
    int prev = static_cast<int>(x);
    const float phase = rng.Unit() * 6.0f;
    for (int y = 0; y < H; ++y) {
      slope = std::clamp(slope + (rng.Unit() - 0.5f) * 0.35f, -0.9f, 0.9f);
      x += slope;
      // At a side limit the vein turns back: the slope changes sign and x is pulled inside the
      // range.
      if (x < 3.0f || x > 21.0f) slope = -slope, x = std::clamp(x, 3.0f, 21.0f);
      const int ix = static_cast<int>(x);
      // Each comparison adds 0 or 1, so the thickness runs from 1 to 3. The two sine waves have
      // different lengths, and phase differs between the veins, so they swell in different places.
      const int thick = 1 + (std::sin(static_cast<float>(y) * 0.27f + phase) > 0.1f) +
                        (std::sin(static_cast<float>(y) * 0.61f + phase) > 0.7f);
      // Spans the columns from the last row's position to this one's, so the streak stays joined
      // when it moves sideways. From 7 to 8 with thickness 2, columns 7..9 are filled; then 7 gets
      // the light edge and column 10 the dark one.
      for (int k = std::min(prev, ix); k <= std::max(prev, ix) + thick - 1; ++k) c.Set(k, y, Gold3);
      c.Set(std::min(prev, ix), y, Gold2);
      c.Set(std::max(prev, ix) + thick, y, Gold4);
      prev = ix;
    }
  }
  // Nuggets set in the stone.
  for (int i = 0; i < 9; ++i) {
    // A nugget takes columns x to x + 3 and rows y - 1 to y + 2, so these ranges keep it inside
    // the stone and the canvas.
    const int x = rng.Range(2, 22), y = rng.Range(2, H - 4);
    c.Fill(x, y, 3, 2, Gold2);
    c.Set(x + 1, y - 1, Gold2);
    c.Set(x, y, Gold1);
    c.Set(x + 2, y + 1, Gold3);
    c.Set(x + 1, y + 2, Gold4);
    c.Set(x + 3, y + 1, Gold4);
  }
  // Glints.
  for (int i = 0; i < 6; ++i) {
    const int x = rng.Range(3, 22), y = rng.Range(3, H - 4);
    c.Set(x, y, White);
    c.Set(x - 1, y, Gold1);
    c.Set(x + 1, y, Gold1);
    c.Set(x, y - 1, Gold1);
    c.Set(x, y + 1, Gold1);
  }
  // Dark rim along the ragged edge.
  const Canvas body = c;
  // Looks left, up and down but not right, because the stone lies to the left of its ragged edge.
  // The copy keeps the rim one pixel wide.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (!body.Opaque(x, y) && (body.Opaque(x - 1, y) || body.Opaque(x, y - 1) || body.Opaque(x, y + 1)))
        c.Set(x, y, Ink);
  return c.image;
}

// Painted from back to front: walls, posts, footing, roof, chimney, then door, window, lantern and
// sign. Moving a step up would bury it under the later ones.
Engine::Image House() {
  constexpr int W = 48, H = 44;
  Canvas c(W, H);
  // Walls of vertical planks.
  for (int y = 17; y < 41; ++y)
    for (int x = 5; x < 43; ++x) {
      const int plank = (x - 5) / 4;
      uint32_t col = plank % 2 ? Wood2 : Rgb(0xc07c42);
      // The first column of each four-pixel plank is a dark seam and the second catches the light.
      if ((x - 5) % 4 == 0) col = Wood3;
      if ((x - 5) % 4 == 1) col = Mix(col, Wood1, 0.5f);
      // Scatters the marks by arithmetic instead of random numbers. As 7 and 23 share no factor, a
      // plank gets one every 23 rows: plank 0 has its mark at row 23, since 7 * 23 divides evenly.
      // It darkens the whole width of the plank in that row.
      if ((y * 7 + plank * 13) % 23 == 0) col = Wood3;  // knots
      c.Set(x, y, col);
    }
  // Cross beam and corner posts.
  c.Fill(5, 17, 38, 2, Wood4);
  c.Fill(4, 17, 2, 24, Wood3);
  c.Fill(42, 17, 2, 24, Wood3);
  c.Fill(4, 17, 1, 24, Wood4);
  // Stone footing.
  for (int x = 3; x < 45; ++x)
    for (int y = 41; y < 44; ++y) c.Set(x, y, ((x / 3 + y) % 2) ? Rock2 : Rock1);
  for (int x = 3; x < 45; x += 3) c.Set(x, 42, Rock3);
  c.Fill(3, 43, 42, 1, Rock3);
  // Roof: shingles on a gable with overhang.
  for (int y = 2; y < 18; ++y) {
    // Half the roof's width, from 4 at row 2 to 4 + 15 * 19 / 15 = 23 at row 17, so the eaves
    // cover columns 1..46 and leave one column on each side for the outline. Multiplying before
    // dividing keeps the integer slope even.
    const int half = 4 + (y - 2) * 19 / 15;  // widens downwards
    for (int x = 24 - half; x < 24 + half; ++x) {
      const int row = (y - 2) / 3;
      // Shifts every second course by 2, half the width of a shingle, so the joints do not line
      // up.
      const int off = (row % 2) * 2;
      uint32_t col = Rgb(0xb54a2e);
      if ((y - 2) % 3 == 2) col = Rgb(0x7e2f20);
      else if ((x + off) % 4 == 0) col = Rgb(0x8f3624);
      else if ((y - 2) % 3 == 0) col = Rgb(0xd06a44);
      c.Set(x, y, col);
    }
  }
  c.Fill(6, 17, 36, 1, Rgb(0x5e2218));  // eave shadow
  // Chimney.
  c.Fill(31, 0, 5, 8, Rock2);
  c.Fill(31, 0, 5, 1, Rock1);
  c.Fill(35, 0, 1, 8, Rock3);
  // Door with frame, on the side facing the veins.
  c.Fill(9, 24, 12, 17, Wood4);
  c.Fill(10, 25, 10, 16, Rgb(0x6e3e1e));
  for (int x = 10; x < 20; x += 3) c.Fill(x, 25, 1, 16, Wood4);
  c.Fill(10, 29, 10, 1, Wood3);
  c.Fill(10, 36, 10, 1, Wood3);
  c.Set(18, 33, Gold2);
  c.Set(18, 32, Gold1);
  // Window with warm light and cross bars.
  c.Fill(27, 24, 11, 9, Wood4);
  // The warm panes go over the dark frame and the cross bars over the panes, so the bars stay
  // visible.
  c.Fill(28, 25, 9, 7, Rgb(0xffd978));
  c.Fill(28, 25, 9, 2, Rgb(0xfff0b8));
  c.Fill(32, 25, 1, 7, Wood4);
  c.Fill(28, 28, 9, 1, Wood4);
  c.Fill(26, 33, 13, 1, Wood3);
  // Lantern by the door.
  c.Set(23, 24, Ink);
  c.Fill(22, 25, 3, 3, Gold2);
  c.Set(23, 26, Gold1);
  // Sign: crossed picks over the door.
  c.Fill(11, 20, 8, 3, Wood1);
  c.Line(12, 20, 17, 22, Metal3);
  c.Line(17, 20, 12, 22, Metal3);
  // Comes last, so that the line follows the finished silhouette with the roof and the footing.
  c.Outline(Ink);
  return c.image;
}

Engine::Image Wheel() {
  Canvas c(16, 16);
  constexpr float Pi = 3.14159265f;
  // Eight spokes from the hub to the rim, open between them.
  for (int s = 0; s < 8; ++s) {
    // The added 0.2 radians turns the spokes off the horizontal and vertical.
    const float a = static_cast<float>(s) * Pi / 4.0f + 0.2f;
    // Steps of a quarter pixel leave no holes in a spoke. The spokes run past both the hub and the
    // inner edge of the rim, which are painted over their ends below.
    for (float r = 1.5f; r < 5.5f; r += 0.25f) {
      const int x = static_cast<int>(std::floor(8.0f + std::cos(a) * r)), y = static_cast<int>(std::floor(8.0f + std::sin(a) * r));
      c.Set(x, y, s % 2 ? Wood2 : Wood1);
    }
  }
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - 8.0f, dy = static_cast<float>(y) + 0.5f - 8.0f;
      const float r = std::hypot(dx, dy);
      if (r > 7.0f) continue;
      // Works from the outside in: metal tyre beyond 6.1, wooden rim beyond 4.8, metal axle within
      // 1.0 and hub within 2.1. Between 2.1 and 4.8 nothing is written, which leaves the spokes
      // and the open gaps. A negative dx + dy is the top left half, which takes the lighter shade.
      if (r > 6.1f) c.Set(x, y, (dx + dy) < 0 ? Metal2 : Metal3);
      else if (r > 4.8f) c.Set(x, y, (dx + dy) < -1.0f ? Wood1 : ((dx + dy) > 2.0f ? Wood3 : Wood2));
      else if (r < 1.0f) c.Set(x, y, Metal1);
      else if (r < 2.1f) c.Set(x, y, Wood3);
    }
  // Outline the outer rim, the hub and the spokes' sides without filling the gaps between spokes.
  const Canvas body = c;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if (body.Opaque(x, y)) continue;
      const float r = std::hypot(static_cast<float>(x) + 0.5f - 8.0f, static_cast<float>(y) + 0.5f - 8.0f);
      const bool next = body.Opaque(x - 1, y) || body.Opaque(x + 1, y) || body.Opaque(x, y - 1) || body.Opaque(x, y + 1);
      // The radius test keeps ink out of the ring between 3.0 and 6.5. A plain Outline would line
      // the spokes there as well and close the narrow gaps.
      if (next && (r > 6.5f || r < 3.0f)) c.Set(x, y, Ink);
    }
  return c.image;
}

Engine::Image Ground() {
  constexpr int W = 32, H = 16;
  Canvas c(W, H);
  Rng rng(0x5EED0002u);
  const uint32_t grass[3] = {Rgb(0x9ad65e), Rgb(0x62ac3e), Rgb(0x3e7c2e)};
  const uint32_t dirt[4] = {Rgb(0xa8743f), Rgb(0x8a5a32), Rgb(0x6c4226), Rgb(0x4e2e1c)};
  // Starts at row 2, as the two rows above are kept for the blades of grass.
  for (int y = 2; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint32_t col;
      if (y < 4) col = grass[y == 2 ? 0 : 1];
      else if (y == 4) col = grass[2];
      else {
        // Runs from 0 at row 5 to 10/11 at row 15, so rows 5..9 take the first dirt shade, rows
        // 10..13 the second, and rows 14 and 15 the third.
        const float depth = static_cast<float>(y - 5) / static_cast<float>(H - 5);
        const float n = rng.Unit();
        int idx = depth < 0.4f ? 0 : (depth < 0.8f ? 1 : 2);
        // About 15 in 100 pixels go one shade darker and 7 in 100 one lighter, which breaks up the
        // straight borders between the layers. The limits keep the index within the four shades.
        if (n < 0.15f) idx = std::min(idx + 1, 3);
        else if (n > 0.93f) idx = std::max(idx - 1, 0);
        col = dirt[idx];
      }
      c.Set(x, y, col);
    }
  // Grass hanging over the dirt and blades sticking up (wrapping so the strip tiles).
  for (int x = 0; x < W; ++x) {
    if (rng.Unit() < 0.45f) c.Set(x, 5, grass[2]);
    // The random draw is made only when x is not a multiple of 3, so changing that condition
    // shifts the numbers for the later columns and the pebbles.
    if (x % 3 == 0 || rng.Unit() < 0.25f) c.Set(x, 1, grass[1]);
    if (x % 7 == 2) { c.Set(x, 0, grass[1]); c.Set(x, 1, grass[0]); }
  }
  // Pebbles.
  for (int i = 0; i < 7; ++i) {
    const int x = rng.Range(0, W - 1), y = rng.Range(7, H - 3);
    c.Set(x, y, Rock1);
    // The remainder carries a pebble at column 31 over to column 0, so it is whole where two tiles
    // meet.
    c.Set((x + 1) % W, y, Rock2);
    c.Set(x, y + 1, Rock3);
    c.Set((x + 1) % W, y + 1, Rock3);
  }
  return c.image;
}

/// Dark mountain ridge that tiles side by side, clear sky above it.
Engine::Image RockBackdrop() {
  constexpr int W = 64, H = 32;
  constexpr float Pi = 3.14159265f;
  Canvas c(W, H);
  Rng rng(0x5EED0003u);
  const uint32_t tones[3] = {Rgb(0x7a6460), Rgb(0x5e4c4a), Rgb(0x453838)};
  for (int x = 0; x < W; ++x) {
    // One full turn across the width. The waves below run 1, 3 and 7 whole times in it, so the
    // ridge leaves the right side at the height where it enters on the left; a fractional count
    // would show a step between tiles.
    const float t = 2.0f * Pi * static_cast<float>(x) / W;
    const float ridge = 11.0f + 6.0f * std::sin(t) + 3.0f * std::sin(3.0f * t + 1.3f) + 1.5f * std::sin(7.0f * t + 0.4f);
    // The waves alone can reach from 0.5 to 21.5. The lower limit of 1 keeps a row free above the
    // ridge for the dark line drawn at top - 1.
    const int top = std::clamp(static_cast<int>(ridge), 1, H - 4);
    // The derivative of the ridge by t, so it must change along with the amplitudes and
    // frequencies above. As rows count downwards, a positive slope falls to the right and takes
    // the shaded tone.
    const float slope = 6.0f * std::cos(t) + 9.0f * std::cos(3.0f * t + 1.3f) + 10.5f * std::cos(7.0f * t + 0.4f);
    for (int y = top; y < H; ++y) {
      int idx = (y - top) > 12 ? 2 : 1;
      if (y - top < 2) idx = slope > 0 ? 2 : 0;  // sunlit and shaded faces of the ridge
      if (rng.Unit() < 0.05f) idx = std::min(idx + 1, 2);
      if (((x * 5 + y * 3) % 23) == 0 && y - top > 3) idx = 0;  // glints of lighter stone
      c.Set(x, y, tones[idx]);
    }
    c.Set(x, top - 1, Rgb(0x3a2c2c));
  }
  return c.image;
}

// The colour depends only on the row, so four columns are enough for an image meant to be
// stretched sideways.
Engine::Image Sky() {
  constexpr int H = 64;
  Canvas c(4, H);
  const uint32_t top = Rgb(0x24407e), middle = Rgb(0x4f8fd6), bottom = Rgb(0xf3e2c4);
  for (int y = 0; y < H; ++y) {
    const float t = static_cast<float>(y) / static_cast<float>(H - 1);
    // Two blends that meet in the middle colour at t = 0.6, so there is no visible break; t = 0.3
    // is halfway from the top colour to the middle one.
    const uint32_t col = t < 0.6f ? Mix(top, middle, t / 0.6f) : Mix(middle, bottom, (t - 0.6f) / 0.4f);
    c.Fill(0, y, 4, 1, col);
  }
  return c.image;
}

// Centre and radius of one puff, in pixels of the cloud's image.
struct Blob { float x, y, r; };

/// Puffs of cloud with a flat bottom, shaded grey towards the bottom right.
Engine::Image Cloud(int w, int h, const std::vector<Blob>& blobs) {
  // The puffs are first merged in a mask, so the shading follows the outer shape of the whole
  // cloud and not the edges of the single discs.
  Canvas mask(w, h);
  for (const Blob& b : blobs) mask.Disc(b.x, b.y, b.r, White);
  // Clearing the last two rows cuts the puffs off flat and leaves row h - 2 free for the outline
  // under the cloud.
  for (int x = 0; x < w; ++x) mask.Set(x, h - 2, 0), mask.Set(x, h - 1, 0);
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!mask.Opaque(x, y)) continue;
      uint32_t col = White;
      // Shades by looking outwards: light grey where the mask ends within two pixels below or
      // diagonally to the lower right. The next test then puts the darker grey on the lowest pixel
      // of each column, so it has to come second.
      if (!mask.Opaque(x + 2, y + 2) || !mask.Opaque(x, y + 2)) col = Rgb(0xdce4ef);
      if (!mask.Opaque(x, y + 1)) col = Rgb(0xbccadd);
      c.Set(x, y, col);
    }
  // This outline is partly transparent, so the cloud's edge can be softer than the ink around
  // solid things.
  c.Outline(Rgba(0x9aafcc, 0xC0));
  return c.image;
}

// ---------------------------------------------------------------------------------------------
// Gems
// ---------------------------------------------------------------------------------------------

/// Faceted gem: crown of three facets over a pavilion of four, lit from the top left.
/// shades: highlight, light, mid, dark, deep.
Engine::Image Gem(int size, const std::array<uint32_t, 5>& shades, uint32_t outline) {
  Canvas c(size, size);
  // One pixel on each side is left for the outline, so a gem of size 12 has 10 pixels of stone.
  const float inner = static_cast<float>(size - 2);
  const float girdle = 0.38f, top = 0.1f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // u runs from -1 to 1 across the gem and v from 0 to 1 downwards, so the same proportions
      // serve any size. At size 12 the first inner column has u = -0.9.
      const float u = (static_cast<float>(x - 1) + 0.5f - inner / 2.0f) / (inner / 2.0f);
      const float v = (static_cast<float>(y - 1) + 0.5f) / inner;
      if (v < top || v > 1.0f) continue;
      uint32_t col;
      if (v < girdle) {
        // k goes from 0 at the top to 1 at the girdle. Meanwhile the crown widens from 0.55 to 1
        // and its bright table narrows from 0.55 to 0.3, which leaves slanting facets at both
        // sides.
        const float k = (v - top) / (girdle - top);
        const float half = 0.55f + 0.45f * k;
        if (std::fabs(u) > half) continue;
        const float table = 0.55f - 0.25f * k;
        if (u < -table) col = shades[1];
        else if (u > table) col = shades[2];
        else col = shades[0];
      } else {
        const float k = (v - girdle) / (1.0f - girdle);
        const float half = 1.0f - k;
        // The extra 0.04 saves the tip. At size 12 the lowest inner row has v = 0.95, so half is
        // about 0.08, while the two middle pixels lie at u = 0.1 on either side and would
        // otherwise be dropped.
        if (std::fabs(u) > half + 0.04f) continue;
        const float split = 0.3f * (1.0f - k);
        if (u < -split) col = shades[2];
        else if (u < 0.0f) col = shades[1];
        else if (u < split) col = shades[3];
        else col = shades[4];
      }
      c.Set(x, y, col);
    }
  // Glint on the table.
  const int gx = size / 2 - size / 6, gy = size / 5 + 1;
  c.Set(gx, gy, White);
  // Only larger gems get the wide glint; on sizes 10 and 12 it would cover much of the table.
  if (size >= 20) {
    c.Set(gx - 1, gy, shades[0]);
    c.Set(gx + 1, gy, White);
    c.Set(gx, gy + 1, White);
  }
  c.Outline(outline);
  return c.image;
}

// The order is the one Gem indexes: highlight, light, mid, dark, deep.
const std::array<uint32_t, 5> GoldShades = {Gold1, Gold2, Gold3, Gold4, Rgb(0x7a4216)};
const std::array<uint32_t, 5> RedShades = {Red1, Red2, Red3, Red4, Rgb(0x5a0e1a)};
const std::array<uint32_t, 5> EmptyShades = {Rgb(0x6a6462), Rgb(0x5a5452), Rgb(0x4a4543), Rgb(0x3c3836),
                                             Rgb(0x302c2b)};

// ---------------------------------------------------------------------------------------------
// Flags (16 x 11, dark frame, clipped corners)
// ---------------------------------------------------------------------------------------------

Engine::Image Framed(Canvas c) {
  // The canvas comes in by value, so the caller's copy stays as it was. The frame overwrites the
  // outermost pixels, so whatever a flag draws there is lost.
  const int w = c.W(), h = c.H();
  for (int x = 0; x < w; ++x) c.Set(x, 0, Ink), c.Set(x, h - 1, Ink);
  for (int y = 0; y < h; ++y) c.Set(0, y, Ink), c.Set(w - 1, y, Ink);
  // The corners are cleared after the frame lines, which would otherwise fill them again.
  c.Set(0, 0, 0), c.Set(w - 1, 0, 0), c.Set(0, h - 1, 0), c.Set(w - 1, h - 1, 0);
  return c.image;
}

Engine::Image FlagBands(const std::vector<uint32_t>& bands, bool vertical) {
  Canvas c(16, 11);
  const int n = static_cast<int>(bands.size());
  for (int y = 1; y < 10; ++y)
    for (int x = 1; x < 15; ++x) {
      // Shares the inner area out by integer division. Three bands over 14 columns get 5, 5 and 4;
      // three bands over 9 rows get 3 each. The index stays below n, but bands must hold at least
      // one colour.
      const int i = vertical ? (x - 1) * n / 14 : (y - 1) * n / 9;
      c.Set(x, y, bands[static_cast<size_t>(i)]);
    }
  return Framed(c);
}

Engine::Image FlagUk() {
  // A palette of its own, because b, w and r stand for other shades in the shared one.
  const Palette p = {{'b', Rgb(0x1f3f8f)}, {'w', White}, {'r', Rgb(0xd22a32)}};
  Canvas c(16, 11);
  c.Stamp(
      {
          "................",
          ".wrbbbbwrwbbbbw.",
          ".bwrbbbwrwbbbwb.",
          ".bbwrbbwrwbbwbb.",
          ".wwwwwwwrwwwwww.",
          ".rrrrrrrrrrrrrr.",
          ".wwwwwwwrwwwwww.",
          ".bbwbbbwrwbrwbb.",
          ".bwbbbbwrwbbrwb.",
          ".wbbbbbwrwbbbrw.",
          "................",
      },
      p);
  return Framed(c);
}

Engine::Image FlagEs() {
  // Yellow is listed twice to make the middle band wider: of the nine inner rows, red takes 3,
  // yellow 4 and red 2. The image comes back framed already, so the emblem is simply added on top.
  Canvas c(FlagBands({Rgb(0xc8202a), Rgb(0xf8c830), Rgb(0xf8c830), Rgb(0xc8202a)}, false));
  c.Fill(3, 4, 2, 3, Rgb(0xb03a2a));
  c.Set(3, 4, Rgb(0x8a6a2a));
  c.Set(4, 6, Rgb(0xe08a2a));
  return c.image;
}

Engine::Image FlagPt() {
  Canvas c(16, 11);
  for (int y = 1; y < 10; ++y)
    for (int x = 1; x < 15; ++x) c.Set(x, y, x < 7 ? Rgb(0x116a3a) : Rgb(0xd8202a));
  c.Disc(7.0f, 5.5f, 2.6f, Rgb(0xf8d040));
  // A smaller red disc over the yellow one leaves a yellow ring. Both are centred at 7.0, right on
  // the border between the green and the red field.
  c.Disc(7.0f, 5.5f, 1.6f, Rgb(0xd8202a));
  c.Fill(6, 5, 2, 2, White);
  return Framed(c);
}

// ---------------------------------------------------------------------------------------------
// Icons (16 x 16 unless noted): cream and gold shapes under a dark outline
// ---------------------------------------------------------------------------------------------

Engine::Image Icon(const Rows& rows, const Palette& palette = BasePalette()) {
  Canvas c(ImageFromMap(rows, palette));
  // The outline goes on clear pixels around the shape, so a map needs a blank margin wherever its
  // line is to be complete.
  c.Outline(Ink);
  return c.image;
}

const Rows& NoteRows() {
  static const Rows rows = {
      "................",
      "................",
      ".....YGGGGGGGG..",
      ".....GGGGGGGGg..",
      ".....Gg......g..",
      ".....Gg......g..",
      ".....Gg......g..",
      ".....Gg......g..",
      ".....Gg......g..",
      "...GGGg....GGg..",
      "..GYGGg...GYGg..",
      "..GGGgg...GGgg..",
      "...ggg.....gg...",
      "................",
      "................",
      "................",
  };
  return rows;
}

const Rows& SpeakerRows(bool waves) {
  static const Rows on = {
      "................",
      "................",
      "......Cc........",
      ".....CCc....C...",
      "....CCcc..C..C..",
      ".CCCCCcc...C..C.",
      ".CmmCCcc...C..C.",
      ".CmmCCcc...C..C.",
      ".CmmCCcc...C..C.",
      ".cccccxc...C..C.",
      "....cccx..C..C..",
      ".....ccx....C...",
      "......cx........",
      "................",
      "................",
      "................",
  };
  // Made once from the other map by blanking columns 9 and up, so the speaker itself is the same
  // in both and an edit to the first map carries over.
  static const Rows off = [] {
    Rows r = on;
    for (auto& row : r)
      for (size_t x = 9; x < row.size(); ++x) row[x] = '.';
    return r;
  }();
  return waves ? on : off;
}

/// A thick red slash across an icon, from top right to bottom left (or both diagonals).
void CrossOut(Canvas& c, bool both) {
  // The slash is drawn and outlined on a canvas of its own. Drawn straight onto the icon, it would
  // get no dark edge where it crosses opaque pixels.
  Canvas mark(c.W(), c.H());
  // The width serves for both directions, so the icon has to be square. At 16 pixels the slash
  // runs from (13,2) to (2,13), with a darker pixel at the right of each step.
  const int n = c.W();
  for (int i = 2; i < n - 2; ++i) {
    mark.Set(n - 1 - i, i, Red2);
    mark.Set(n - i, i, Red3);
    if (both) {
      mark.Set(i, i, Red2);
      mark.Set(i - 1, i, Red3);
    }
  }
  mark.Outline(Ink);
  c.Stamp(mark.image, 0, 0);
}

Engine::Image Gear() {
  Canvas c(16, 16);
  constexpr float Pi = 3.14159265f;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - 8.0f, dy = static_cast<float>(y) + 0.5f - 8.0f;
      const float r = std::hypot(dx, dy);
      const float a = std::atan2(dy, dx);
      // The angle to the nearest of eight tooth middles, which lie 45 degrees apart. It runs from
      // 0 to about 0.39, so the limit of 0.22 gives teeth slightly wider than the gaps.
      const float tooth = std::fabs(std::remainder(a, 2.0f * Pi / 8.0f));
      const bool onTooth = tooth < 0.22f;
      // The hole in the middle stays clear, and Outline later draws its inner edge as well.
      if (r < 2.2f) continue;
      if (r < 5.2f || (onTooth && r < 7.0f)) {
        uint32_t col = Metal2;
        if (dx + dy < -2.0f) col = Metal1;
        else if (dx + dy > 3.0f) col = Metal3;
        c.Set(x, y, col);
      }
    }
  c.Outline(Ink);
  return c.image;
}

// ---------------------------------------------------------------------------------------------
// Video button frames: film strip with a play sign and a red gem that pulses
// ---------------------------------------------------------------------------------------------

Engine::Image VideoFrame(int frame) {
  // frame has to be in 0..3, as it indexes the brightness and sparkle tables below. The brightness
  // goes up and comes back down, so the four frames repeat without a jump.
  Canvas c(24, 16);
  c.Fill(1, 1, 22, 14, Rgb(0x3a2a30));
  for (int x = 2; x < 22; x += 3) {
    c.Set(x, 2, Cream2);
    c.Set(x, 13, Cream2);
  }
  c.Fill(2, 4, 20, 8, Rgb(0x4a3a5a));
  c.Fill(2, 4, 20, 1, Rgb(0x5e4c70));
  // Play sign.
  for (int i = 0; i < 6; ++i) c.Fill(4 + i, 5 + i / 2, 1, 6 - (i / 2) * 2, i < 2 ? Cream1 : Cream2);
  // Gem, brighter on the middle frames.
  const float pulse[4] = {0.0f, 0.35f, 0.7f, 0.35f};
  std::array<uint32_t, 5> shades = RedShades;
  // Moves each shade at most 0.7 * 0.5 = 0.35 of the way to the lightest red, so the facets stay
  // distinct at the peak.
  for (auto& s : shades) s = Mix(s, Red1, pulse[frame] * 0.5f);
  const Engine::Image gem = Gem(10, shades, Ink);
  c.Stamp(gem, 12, 3);
  // Sparkle wandering around the gem.
  static const int sx[4] = {20, 21, 19, 13}, sy[4] = {3, 5, 12, 4};
  const int x = sx[frame], y = sy[frame];
  c.Set(x, y, White);
  // On the two middle frames the sparkle grows from a dot into a small cross.
  if (frame == 1 || frame == 2) {
    c.Set(x - 1, y, Gold1), c.Set(x + 1, y, Gold1), c.Set(x, y - 1, Gold1), c.Set(x, y + 1, Gold1);
  }
  return Framed(c);
}

// ---------------------------------------------------------------------------------------------
// Nine-slice frames (12 x 12, border 4)
// ---------------------------------------------------------------------------------------------

/// Rounded box: outline, a two-pixel bevel (light top left, dark bottom right), an inner line and a flat middle.
Engine::Image Box(uint32_t light, uint32_t mid, uint32_t dark, uint32_t innerLine, uint32_t fill) {
  Canvas c(12, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // The distance to the nearest side, 0 at the rim and 5 in the middle. It makes the layers
      // below follow all four sides at once.
      const int edge = std::min(std::min(x, y), std::min(11 - x, 11 - y));
      uint32_t col = fill;
      if (edge == 0) col = Ink;
      else if (edge <= 2) col = (x <= 2 && x <= y) || (y <= 2 && y <= 11 - x) ? light : ((11 - y <= 2 || 11 - x <= 2) ? dark : mid);
      else if (edge == 3) col = innerLine;
      c.Set(x, y, col);
    }
  for (int y : {0, 11})
    for (int x : {0, 11}) c.Set(x, y, 0u);
  // With the corner pixels cleared, ink one step in on the diagonal joins the two sides again and
  // makes the corner look round.
  c.Set(1, 1, Ink), c.Set(10, 1, Ink), c.Set(1, 10, Ink), c.Set(10, 10, Ink);
  return c.image;
}

/// Button: outline, a light top lip, a dark bottom lip two pixels deep, flat face.
Engine::Image Button(uint32_t light, uint32_t face, uint32_t dark) {
  Canvas c(12, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      uint32_t col = face;
      // The first test that fits wins: the outline, then the bottom lip in rows 9 and 10 over the
      // full width, then the top lip, and last the half-toned sides, which therefore stop at the
      // lips.
      if (x == 0 || y == 0 || x == 11 || y == 11) col = Ink;
      else if (y >= 9) col = dark;
      else if (y == 1) col = light;
      else if (x == 1) col = Mix(face, light, 0.5f);
      else if (x == 10) col = Mix(face, dark, 0.5f);
      c.Set(x, y, col);
    }
  for (int y : {0, 11})
    for (int x : {0, 11}) c.Set(x, y, 0u);
  c.Set(1, 1, Ink), c.Set(10, 1, Ink), c.Set(1, 10, Ink), c.Set(10, 10, Ink);
  return c.image;
}

Engine::Image AppIcon() {
  constexpr int S = 32;
  Canvas c(S, S);
  Rng rng(0x5EED0004u);
  // Rock with a wavy gold vein from the top left to the bottom right, darker towards the corners.
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      uint32_t col = ((x / 6 + y / 5) % 3 == 0) ? Rock2 : Rock3;
      if ((x + 2 * y) % 11 == 0) col = Rock4;
      if (rng.Unit() < 0.08f) col = Rock1;
      // The middle line of the vein drops 0.6 pixels a column and sways by 2 around that.
      const float centre = 6.0f + static_cast<float>(x) * 0.6f + 2.0f * std::sin(static_cast<float>(x) * 0.35f);
      const float d = static_cast<float>(y) - centre;
      // Cuts the vein into bands from light above to dark below: with d = 0 a pixel is in the
      // second shade, with d = 2 in the darkest.
      if (std::fabs(d) < 2.6f) col = d < -1.2f ? Gold1 : (d < 0.4f ? Gold2 : (d < 1.6f ? Gold3 : Gold4));
      const float vx = (static_cast<float>(x) - 15.5f) / 16.0f, vy = (static_cast<float>(y) - 15.5f) / 16.0f;
      // Darkens with the squared distance from the middle. Near the centre the term is negative
      // and clamps to 0; in a corner it would be about 0.86 and is held at 0.5, so the rock still
      // shows.
      col = Mix(col, Ink, std::clamp((vx * vx + vy * vy - 0.45f) * 0.6f, 0.0f, 0.5f));
      c.Set(x, y, col);
    }
  for (const auto& [x, y] : {std::pair{5, 8}, std::pair{27, 24}, std::pair{17, 17}}) {
    c.Set(x, y, White);
    c.Set(x - 1, y, Gold1), c.Set(x + 1, y, Gold1), c.Set(x, y - 1, Gold1), c.Set(x, y + 1, Gold1);
  }
  // Pickaxe over the vein: handle from the bottom left, curved head at the top right.
  Canvas pick(S, S);
  // Three diagonal lines side by side make a solid handle from (5,27) up to (21,11); a single
  // diagonal would look like a chain of dots.
  for (int i = 0; i <= 16; ++i) {
    pick.Set(5 + i, 27 - i, Wood2);
    pick.Set(6 + i, 27 - i, Wood3);
    pick.Set(5 + i, 26 - i, Wood1);
  }
  const float jx = 21.5f, jy = 11.5f;
  // Builds the head from 81 overlapping discs along a diagonal across the handle. The bulge pushes
  // the middle about 2 pixels up and to the right, which bends the head, and the radius shrinks
  // from 1.7 in the middle to 0.6 at the tips.
  for (int k = -40; k <= 40; ++k) {
    const float t = static_cast<float>(k) / 40.0f;
    const float bulge = 3.0f * (1.0f - t * t);
    const float px = jx + t * 8.5f + bulge * 0.7f, py = jy + t * 8.5f - bulge * 0.7f;
    const float r = 0.6f + 1.1f * (1.0f - std::fabs(t));
    pick.Disc(px, py, r, Metal2);
  }
  // The highlight follows the same curve, moved slightly to the upper right. It stops at 34 of 40
  // steps, so the thin tips stay in the darker metal; a change to the curve above has to be made
  // here too.
  for (int k = -34; k <= 34; ++k) {
    const float t = static_cast<float>(k) / 40.0f;
    const float bulge = 3.0f * (1.0f - t * t);
    pick.Set(static_cast<int>(jx + t * 8.5f + bulge * 0.7f + 0.3f), static_cast<int>(jy + t * 8.5f - bulge * 0.7f - 0.7f),
             Metal1);
  }
  pick.Fill(20, 11, 3, 3, Metal3);
  pick.Set(21, 12, Metal2);
  // Also outlines diagonal neighbours, which gives the pick a heavier edge against the busy rock.
  pick.Outline(Ink, true);
  c.Stamp(pick.image, 0, 0);
  // Frame with rounded corners.
  for (int i = 0; i < S; ++i) c.Set(i, 0, Ink), c.Set(i, S - 1, Ink), c.Set(0, i, Ink), c.Set(S - 1, i, Ink);
  // Has to follow the frame lines, which paint the corners too.
  for (int y : {0, S - 1})
    for (int x : {0, S - 1}) c.Set(x, y, 0u);
  return c.image;
}

// Takes over the image and shares it as constant data. A name used twice replaces the earlier
// sprite without notice. ppu is the number of pixels to one unit, and a border of 0 is for
// pictures that are not nine-slice frames.
void Add(std::map<std::string, Engine::Sprite>& out, const std::string& name, Engine::Image image, float ppu,
         int border = 0) {
  Engine::Sprite s;
  s.name = name;
  s.image = std::make_shared<const Engine::Image>(std::move(image));
  s.pixelsPerUnit = ppu;
  s.border = border;
  out[name] = std::move(s);
}

}  // namespace

// Draws everything anew on each call and keeps nothing, so callers should hold on to the result. A
// bad character map throws from here.
std::map<std::string, Engine::Sprite> MakeSprites() {
  std::map<std::string, Engine::Sprite> out;
  // At this scale a 16-pixel miner is 0.8 units wide and the 48-pixel house 2.4. Sharing one value
  // keeps the pixels of the figures and the scenery equally large.
  constexpr float World = 20.0f;
  constexpr float Ui = 100.0f;

  for (int i = 0; i < 4; ++i) Add(out, "miner_walk_" + std::to_string(i), MinerWalk(i), World);
  for (int i = 0; i < 3; ++i) Add(out, "miner_mine_" + std::to_string(i), MinerMine(i), World);
  Add(out, "cart", Cart(), World);
  Add(out, "veins", Veins(), World);
  Add(out, "house", House(), World);
  Add(out, "wheel", Wheel(), World);
  Add(out, "ground", Ground(), World);
  // Half the usual pixels per unit, so the ridge's pixels appear twice as large and the 64 columns
  // span 6.4 units.
  Add(out, "rock_bg", RockBackdrop(), 10.0f);
  Add(out, "sky", Sky(), 1.0f);
  // The blobs list centre x, centre y and radius; they overlap so that the mask has no gaps
  // between the puffs.
  Add(out, "cloud_0", Cloud(32, 14, {{8, 8.5f, 5}, {15, 6, 5.5f}, {22, 7.5f, 5}, {27, 10, 3.5f}, {4, 10.5f, 3}}),
      World);
  Add(out, "cloud_1", Cloud(40, 16, {{7, 10.5f, 5}, {14, 8, 6}, {22, 6, 6.5f}, {30, 8.5f, 5.5f}, {35, 11, 3.5f}}),
      World);
  Add(out, "cloud_2", Cloud(24, 12, {{6, 7.5f, 4}, {12, 5.5f, 4.5f}, {18, 7.5f, 4}}), World);

  Add(out, "gold_gem", Gem(12, GoldShades, Ink), Ui);
  Add(out, "red_gem", Gem(24, RedShades, Ink), Ui);
  // The same size and shape as the full red gem, so one can take the place of the other without a
  // shift.
  Add(out, "red_gem_empty", Gem(24, EmptyShades, Rgb(0x1e1a1a)), Ui);
  Add(out, "red_gem_small", Gem(12, RedShades, Ink), Ui);

  Add(out, "flag_uk", FlagUk(), Ui);
  Add(out, "flag_es", FlagEs(), Ui);
  Add(out, "flag_pt", FlagPt(), Ui);
  Add(out, "flag_it", FlagBands({Rgb(0x129a48), White, Rgb(0xd42a32)}, true), Ui);
  Add(out, "flag_de", FlagBands({Rgb(0x201818), Rgb(0xd8202a), Rgb(0xf8c830)}, false), Ui);
  Add(out, "flag_fr", FlagBands({Rgb(0x1f3f9f), White, Rgb(0xe02a32)}, true), Ui);

  Add(out, "music_on", Icon(NoteRows()), Ui);
  {
    // Starts from the finished icon with its outline, so the slash lies over both the note and its
    // dark edge.
    Canvas off(Icon(NoteRows()));
    CrossOut(off, false);
    Add(out, "music_off", off.image, Ui);
  }
  Add(out, "sound_on", Icon(SpeakerRows(true)), Ui);
  {
    Canvas off(Icon(SpeakerRows(false)));
    CrossOut(off, false);
    Add(out, "sound_off", off.image, Ui);
  }
  // A switch of the settings: a box, ticked when on.
  Add(out, "switch_on",
      Icon({
          "................",
          "................",
          "..CCCCCCCCCCC...",
          "..Cxxxxxxxxxc.YG",
          "..Cx.......YGYg.",
          "..Cx......YGYg..",
          "..Cx.....YGYg...",
          "..CxYG..YGYg.c..",
          "..CxGYGYGYg..c..",
          "..Cx.gYGYg...c..",
          "..Cx..gYg....c..",
          "..Cx...g.....c..",
          "..Cx.........c..",
          "..Ccccccccccccc.",
          "................",
          "................",
      }),
      Ui);
  Add(out, "switch_off",
      Icon({
          "................",
          "................",
          "..CCCCCCCCCCC...",
          "..Cxxxxxxxxxc...",
          "..Cx........c...",
          "..Cx........c...",
          "..Cx........c...",
          "..Cx........c...",
          "..Cx........c...",
          "..Cx........c...",
          "..Cx........c...",
          "..Cx........c...",
          "..Ccccccccccc...",
          "................",
          "................",
          "................",
      }),
      Ui);
  for (int i = 0; i < 4; ++i) Add(out, "video_" + std::to_string(i), VideoFrame(i), Ui);
  {
    Canvas grey(VideoFrame(0));
    // Clear pixels are handed back untouched, as Greyed would give them a dark colour under zero
    // alpha.
    grey.Map([](int, int, uint32_t col) { return (col & 0xFFu) ? Greyed(col, 0.7f) : col; });
    Add(out, "video_disabled", grey.image, Ui);
  }
  Add(out, "icon_settings", Gear(), Ui);
  Add(out, "icon_leaderboard",
      Icon({
          "................",
          "......GYG.......",
          ".....GGYGG......",
          "......gGg.......",
          ".......g........",
          "......ggg.......",
          "................",
          "......CCCC......",
          "......CcCc......",
          ".CCCC.CCCc......",
          ".CcCc.CCCc.CCCC.",
          ".CcCc.CCCc.CcCc.",
          ".CCCc.CCCc.CCCc.",
          ".cccc.cccc.cccc.",
          "................",
          "................",
      }),
      Ui);
  Add(out, "icon_achievements",
      Icon({
          "................",
          "...bBB....qrr...",
          "....bBB..qrr....",
          ".....bBBqrr.....",
          "......bBrr......",
          ".......Br.......",
          "......GGGG......",
          ".....GYYGGg.....",
          "....GYGGGGgg....",
          "....GGGYGGgg....",
          "....GGYYYGgg....",
          "....GGGYGgoo....",
          ".....GgggGo.....",
          "......oooo......",
          "................",
          "................",
      }),
      Ui);
  // A map of 10 x 10 instead of 16 x 16; Icon takes its size from the map.
  Add(out, "icon_close",
      Icon(
          {
              "..........",
              ".rR....rR.",
              ".qrR..rRq.",
              "..qrRrRq..",
              "...qrRq...",
              "...rRrR...",
              "..rRqqrR..",
              ".rRq..qrR.",
              ".Rq....qR.",
              "..........",
          },
          With(BasePalette(), {{'R', Red1}})),
      Ui);
  Add(out, "icon_ascend",
      Icon({
          "................",
          ".......G........",
          "......GYG.......",
          ".....GYGGg......",
          "....GYGGGgg.....",
          "...GGGGGGggg....",
          "......GGg.......",
          "......GGg.......",
          "......GGg.......",
          "................",
          "......rRrq......",
          ".....rRrrqq.....",
          ".....qrrqqQ.....",
          "......qqQQ......",
          ".......QQ.......",
          "................",
      }),
      Ui);
  // Statistics: a chart of rising bars on a pair of axes.
  Add(out, "icon_statistics",
      Icon({
          "................",
          ".C..............",
          ".C..........rR..",
          ".C..........rRq.",
          ".C.......Bb.rRq.",
          ".C.......Bbdrrq.",
          ".C.......BbdrRq.",
          ".C...GY..BbdrRq.",
          ".C...GYg.BbdrRq.",
          ".C...GYg.BbdrRq.",
          ".C.Gg.Yg.BbdrRq.",
          ".C.Ggoog.BbdrRq.",
          ".C.Ggoog.BbdrRq.",
          ".CCCCCCCCCCCCCC.",
          "..cccccccccccccc",
          "................",
      }),
      Ui);
  Add(out, "app_icon", AppIcon(), Ui);

  constexpr int Border = 4;
  // Box draws its outline, bevel and inner line within the outer four pixels, the same as Border.
  // That leaves a flat 4 x 4 middle, which can stretch without distorting any edge.
  Add(out, "ui_panel", Box(Wood1, Wood2, Wood3, Wood4, Cream1), Ui, Border);
  Add(out, "ui_button", Button(Rgb(0xa8e070), Rgb(0x5fae3e), Rgb(0x2f6a2a)), Ui, Border);
  Add(out, "ui_row", Box(Rgb(0x8a5a36), Rgb(0x6e4428), Rgb(0x4e2e1a), Rgb(0x3a2214), Rgb(0x5a3a26)), Ui, Border);
  Add(out, "ui_bar", Box(Rgb(0x7a5030), Wood4, Rgb(0x3a2010), Rgb(0x2a1a10), Rgb(0x3e281a)), Ui, Border);
  return out;
}

}  // namespace Content
