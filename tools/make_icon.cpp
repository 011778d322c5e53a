// Writes the application icon, drawn from the game's own pixel art, as a PNG.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "content/art/PixelArt.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon SIZE OUT.png\n");
    return 2;
  }
  const int size = std::atoi(argv[1]);
  const auto sprites = Content::MakeSprites();
  const Engine::Image& art = *sprites.at("app_icon").image;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA8888);
  if (surface == nullptr || size < art.width) return 1;
  auto* pixels = static_cast<uint32_t*>(surface->pixels);
  const int pitch = surface->pitch / 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      pixels[y * pitch + x] = art.pixels[static_cast<std::size_t>((y * art.height / size) * art.width + x * art.width / size)];
    }
  }
  const int rc = IMG_SavePNG(surface, argv[2]);
  SDL_FreeSurface(surface);
  return rc == 0 ? 0 : 1;
}
