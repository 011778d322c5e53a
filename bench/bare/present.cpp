// The floor of a window's idle cost: a bare SDL program that opens a window as the game does
// (SDL's software renderer drawing straight into the window, the 720 x 1280 screen scaled to
// it) and presents one unchanging 720 x 1280 texture N times a second. scripts/idle-cpu runs it
// beside the game and quotes the game's processor time as a ratio of this one's.
// usage: bench_bare_present [--fps N] [--size WxH]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  double fps = 60;
  int width = 389;
  int height = 691;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--fps") == 0) fps = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--size") == 0) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
  }
  if (!(fps >= 1)) fps = 60;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_bare_present: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Bare present", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (renderer == nullptr) {
    std::fprintf(stderr, "bench_bare_present: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RenderSetLogicalSize(renderer, 720, 1280);
  // An opaque picture with some detail, so that nothing is a flat fill.
  std::vector<Uint32> pixels(720 * 1280);
  for (int y = 0; y < 1280; ++y)
    for (int x = 0; x < 720; ++x) pixels[static_cast<std::size_t>(y * 720 + x)] = 0xFF000000u | static_cast<Uint32>((x * 7) ^ (y * 13)) * 0x010203u;
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 720, 1280);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), 720 * 4);
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / fps));
  auto next = std::chrono::steady_clock::now();
  for (bool open = true; open;) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) open = false;
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    next += period;
    const auto now = std::chrono::steady_clock::now();
    if (next > now) {
      std::this_thread::sleep_for(next - now);
    } else {
      next = now;
    }
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
