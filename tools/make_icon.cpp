// Writes the application icon, drawn from the game's own pixel art, as a PNG.
//   make_icon SIZE OUT.png             the art filling the square
//   make_icon SIZE OUT.png --maskable  the art in the middle half, on the rock of its corner,
//                                      so that a launcher's round or squircle mask keeps all of it
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

#include "content/art/PixelArt.h"

int main(int argc, char** argv) {
  const bool maskable = argc == 4 && std::strcmp(argv[3], "--maskable") == 0;
  if (argc != 3 && !maskable) {
    std::fprintf(stderr, "usage: make_icon SIZE OUT.png [--maskable]\n");
    return 2;
  }
  const int size = std::atoi(argv[1]);
  const auto sprites = Content::MakeSprites();
  const Engine::Image& art = *sprites.at("app_icon").image;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA8888);
  if (surface == nullptr || size < art.width) return 1;
  auto* pixels = static_cast<uint32_t*>(surface->pixels);
  const int pitch = surface->pitch / 4;
  // The masks keep a circle of 40 % of the size around the middle: a square of half the size
  // has its corners inside it.
  const int side = maskable ? size / 2 : size;
  const int margin = (size - side) / 2;
  const uint32_t ground = art.pixels[0] | 0xFFu;  // the corner's rock, opaque
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int ax = x - margin, ay = y - margin;
      pixels[y * pitch + x] =
          ax < 0 || ay < 0 || ax >= side || ay >= side
              ? ground
              : art.pixels[static_cast<std::size_t>((ay * art.height / side) * art.width + ax * art.width / side)];
    }
  }
  const int rc = IMG_SavePNG(surface, argv[2]);
  SDL_FreeSurface(surface);
  return rc == 0 ? 0 : 1;
}
