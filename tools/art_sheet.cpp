// Contact sheet of every generated sprite, for looking at the art.
//   art_sheet out.png [scale] [names]
// Each sprite is drawn `scale` (4) times its size with its name; nine-slice sprites also stretched.
// Without a name filter (a list of name beginnings, e.g. "min,car") a mock of the mine floor follows
// at screen scale. Not part of the build:
//   g++ -std=c++20 -I. $(pkg-config --cflags sdl2 SDL2_image SDL2_ttf) tools/art_sheet.cpp
//       content/art/PixelArt.cpp -o art_sheet $(pkg-config --libs sdl2 SDL2_image SDL2_ttf)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/art/PixelArt.h"

namespace {

// Copies the packed pixels one by one, so Engine::Image must hold them in the RGBA8888 order, red
// in the high byte and alpha in the low. The caller owns the surface and frees it.
SDL_Surface* ToSurface(const Engine::Image& img) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.width, img.height, 32, SDL_PIXELFORMAT_RGBA8888);
  // SDL gives pitch in bytes and may pad rows, so the target index steps by pitch / 4 pixels while
  // the source index steps by the image width.
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = img.pixels[static_cast<size_t>(y * img.width + x)];
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  return s;
}

// Scales all of src into the w by h rectangle. SDL_BlitScaled cannot mirror, so a flip goes
// through a temporary copy with each row reversed: in a 16 wide sprite, column 0 takes column 15.
// The pixel access needs src to be 32 bits per pixel, as ToSurface makes it.
void Blit(SDL_Surface* src, SDL_Surface* dst, int x, int y, int w, int h, bool flip = false) {
  SDL_Surface* use = src;
  SDL_Surface* flipped = nullptr;
  if (flip) {
    flipped = SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, SDL_PIXELFORMAT_RGBA8888);
    for (int j = 0; j < src->h; ++j)
      for (int i = 0; i < src->w; ++i)
        static_cast<Uint32*>(flipped->pixels)[j * (flipped->pitch / 4) + i] =
            static_cast<Uint32*>(src->pixels)[j * (src->pitch / 4) + (src->w - 1 - i)];
    SDL_SetSurfaceBlendMode(flipped, SDL_BLENDMODE_BLEND);
    use = flipped;
  }
  SDL_Rect r{x, y, w, h};
  SDL_BlitScaled(use, nullptr, dst, &r);
  if (flipped) SDL_FreeSurface(flipped);
}

// Cuts source and target at four x and four y edges and scales the nine cells separately, so
// corners keep the sheet's magnification and only edges and centre stretch. With border 4, scale 4
// and w 160, the target columns are 16, 128 and 16 wide. w and h must be at least 2 * border *
// scale, or the middle size turns negative.
void NineSlice(SDL_Surface* src, int border, SDL_Surface* dst, int x, int y, int w, int h, int scale) {
  const int b = border, sw = src->w, sh = src->h, db = border * scale;
  const int sx[4] = {0, b, sw - b, sw}, sy[4] = {0, b, sh - b, sh};
  const int dx[4] = {x, x + db, x + w - db, x + w}, dy[4] = {y, y + db, y + h - db, y + h};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      SDL_Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      SDL_Rect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      SDL_BlitScaled(src, &s, dst, &d);
    }
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "art_sheet.png";
  TTF_Init();
  // A null font is tolerated: the sprites are still drawn, without their names.
  TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12);
  const auto sprites = Content::MakeSprites();
  const int sheetW = 1500, sheetH = 2000;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, sheetW, sheetH, 32, SDL_PIXELFORMAT_RGBA8888);
  // An opaque checkerboard of 8 pixel squares, so that transparent parts of a sprite show against
  // it.
  for (int y = 0; y < sheetH; ++y)
    for (int x = 0; x < sheetW; ++x)
      static_cast<Uint32*>(sheet->pixels)[y * (sheet->pitch / 4) + x] =
          ((x / 8 + y / 8) % 2) ? 0x6a7a8aFF : 0x748494FF;
  const int scale = argc > 2 ? std::atoi(argv[2]) : 4;
  // The arguments are positional, so a filter needs a scale before it.
  const std::string only = argc > 3 ? argv[3] : "";
  // x and y are the top left of the next sprite; rowH is the tallest sprite so far in the current
  // row and starts again at each wrap.
  int x = 10, y = 10, rowH = 0;
  for (const auto& [name, sprite] : sprites) {
    // Looks for the first three characters of the name inside the whole filter text: "min,car"
    // keeps miner_walk_1 through "min" and cart through "car".
    if (!only.empty() && only.find(name.substr(0, 3)) == std::string::npos) continue;
    const Engine::Image& img = *sprite.image;
    int w = img.width * scale, h = img.height * scale;
    // The sky gets a fixed width, 64 at scale 4, whatever its image width.
    if (name == "sky") w = 4 * scale * 4;
    // The 24 extra pixels leave room for the names under the finished row.
    if (x + w + 10 > sheetW) { x = 10; y += rowH + 24; rowH = 0; }
    SDL_Surface* s = ToSurface(img);
    Blit(s, sheet, x, y, w, h);
    if (sprite.border > 0) {
      NineSlice(s, sprite.border, sheet, x + w + 8, y, 160, 64, scale);
      // Covers the gap of 8 and the stretched sample of 160, so the next sprite starts beyond
      // both.
      w += 168;
    }
    SDL_FreeSurface(s);
    if (font) {
      SDL_Surface* t = TTF_RenderUTF8_Blended(font, name.c_str(), SDL_Color{255, 255, 255, 255});
      SDL_Rect r{x, y + h + 2, t->w, t->h};
      SDL_BlitSurface(t, nullptr, sheet, &r);
      SDL_FreeSurface(t);
    }
    // A cell is at least 120 wide to give names room under small sprites: one 64 wide still
    // advances x by 132.
    x += std::max(w, 120) + 12;
    rowH = std::max(rowH, h);
  }
  // A filtered sheet ends just below the last row and its names, never taller than the full sheet,
  // and skips the mock.
  if (!only.empty()) {
    SDL_Surface* crop = SDL_CreateRGBSurfaceWithFormat(0, sheetW, std::min(sheetH, y + rowH + 30), 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_BlitSurface(sheet, nullptr, crop, nullptr);
    IMG_SavePNG(crop, out);
    SDL_FreeSurface(crop);
    SDL_FreeSurface(sheet);
    return 0;
  }
  // Mock of the mine floor at screen scale (5 screen px per source px).
  y += rowH + 40;
  const int sceneX = 10, sceneY = y, sceneW = 720, sceneH = 620;
  // Each call makes a new surface that must be freed below; at() throws if the name is missing.
  auto img = [&](const char* n) { return ToSurface(*sprites.at(n).image); };
  SDL_Surface* sky = img("sky");
  Blit(sky, sheet, sceneX, sceneY, sceneW, sceneH);
  const SDL_Rect clip{sceneX, sceneY, sceneW, sceneH};
  // The tiled layers run past the scene, the ground to 800 of 720 pixels, and the clip cuts them
  // off. Drawing goes from back to front.
  SDL_SetClipRect(sheet, &clip);
  SDL_Surface* c0 = img("cloud_1");
  Blit(c0, sheet, sceneX + 60, sceneY + 40, 40 * 5, 16 * 5);
  SDL_Surface* c1 = img("cloud_2");
  Blit(c1, sheet, sceneX + 450, sceneY + 110, 24 * 5, 12 * 5);
  SDL_Surface* c2 = img("cloud_0");
  Blit(c2, sheet, sceneX + 330, sceneY + 20, 32 * 5, 14 * 5);
  SDL_Surface* rock = img("rock_bg");
  for (int i = 0; i < 2; ++i) Blit(rock, sheet, sceneX + i * 640, sceneY + 200, 640, 320);
  SDL_Surface* ground = img("ground");
  for (int i = 0; i < 5; ++i) Blit(ground, sheet, sceneX + i * 160, sceneY + 500, 160, 80);
  SDL_Surface* veins = img("veins");
  // 520 is the floor line: things standing on it are placed at 520 minus their height, 20 pixels
  // below the top of the ground tiles.
  Blit(veins, sheet, sceneX, sceneY + 520 - 360, 160, 360);
  SDL_Surface* house = img("house");
  Blit(house, sheet, sceneX + 720 - 250, sceneY + 520 - 220, 240, 220);
  SDL_Surface* wheel = img("wheel");
  Blit(wheel, sheet, sceneX + 380, sceneY + 520 - 80, 80, 80);
  SDL_Surface* cart = img("cart");
  SDL_Surface* walk = img("miner_walk_1");
  SDL_Surface* mine = img("miner_mine_2");
  Blit(mine, sheet, sceneX + 150, sceneY + 520 - 80, 80, 80, true);
  Blit(walk, sheet, sceneX + 290, sceneY + 520 - 80, 80, 80);
  Blit(cart, sheet, sceneX + 230, sceneY + 520 - 45, 70, 45);
  Blit(walk, sheet, sceneX + 470, sceneY + 520 - 80, 80, 80, true);
  SDL_SetClipRect(sheet, nullptr);
  // Each surface is freed once, however often it was drawn.
  for (SDL_Surface* used : {sky, c0, c1, c2, rock, ground, veins, house, wheel, cart, walk, mine}) SDL_FreeSurface(used);
  IMG_SavePNG(sheet, out);
  SDL_FreeSurface(sheet);
  if (font) TTF_CloseFont(font);
  TTF_Quit();
  std::printf("wrote %s\n", out);
  return 0;
}
