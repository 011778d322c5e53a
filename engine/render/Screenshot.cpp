/*
 * Renders a scene in memory and hands the picture back as pixels or as a PNG file. Both public
 * functions go through one helper, which makes a surface, has a temporary software renderer paint
 * the scene and then the overlay into it, and returns the surface alone. A failure there comes
 * back as a null surface, which the callers turn into an empty image or false.
 */
#include "engine/render/Screenshot.h"

#include <SDL_image.h>

#include <cmath>
#include <memory>

#include "engine/Camera.h"

namespace Engine {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// The scene drawn onto a new RGB888 surface by a software renderer; null on failure.
SurfacePtr Draw(const Scene& scene, FontLibrary& fonts, const std::function<void(Renderer&)>& overlay, PictureSize size) {
  const Camera* camera = scene.MainCamera();
  const int logicalHeight = camera != nullptr ? static_cast<int>(std::lround(camera->screenSize.y)) : Renderer::ScreenHeight;
  // Both sides must be positive to count: 300 by 0 still gives the logical screen's own size.
  const bool scaled = size.width > 0 && size.height > 0;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, scaled ? size.width : Renderer::ScreenWidth, scaled ? size.height : logicalHeight, 32,
                                                    SDL_PIXELFORMAT_RGB888));
  if (!surface) {
    fonts.GetLog().Write(std::string("screenshot: cannot make a surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface.get());
  if (software == nullptr) {
    fonts.GetLog().Write(std::string("screenshot: cannot make a software renderer: ") + SDL_GetError());
    return nullptr;
  }
  if (scaled) SDL_RenderSetLogicalSize(software, Renderer::ScreenWidth, logicalHeight);
  {
    Renderer renderer(software, fonts);
    renderer.Draw(scene);
    if (overlay) overlay(renderer);
    // SDL may hold drawing calls back in a batch; presenting carries them out, so the surface is
    // complete before the renderer goes.
    SDL_RenderPresent(software);
  }  // textures go before their renderer
  SDL_DestroyRenderer(software);
  return surface;
}

}  // namespace

Image RenderToImage(const Scene& scene, FontLibrary& fonts, const std::function<void(Renderer&)>& overlay, PictureSize size) {
  Image image;
  SurfacePtr surface = Draw(scene, fonts, overlay, size);
  if (!surface) return image;
  image.width = surface->w;
  image.height = surface->h;
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  SDL_LockSurface(surface.get());
  for (int y = 0; y < image.height; ++y) {
    // The pitch is a row's length in bytes and may include padding, so rows are stepped in bytes
    // before the cast to 32-bit pixels.
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
    // The shift pushes the unused top byte out: 0x00123456 becomes 0x123456FF.
    for (int x = 0; x < image.width; ++x) {
      // 0x00RRGGBB to 0xRRGGBBAA, opaque.
      image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] =
          (row[x] << 8) | 0xFFu;
    }
  }
  SDL_UnlockSurface(surface.get());
  return image;
}

bool RenderToPng(const Scene& scene, FontLibrary& fonts, const std::filesystem::path& file,
                 std::function<void(Renderer&)> overlay, PictureSize size) {
  SurfacePtr surface = Draw(scene, fonts, overlay, size);
  if (!surface) return false;
  if (IMG_SavePNG(surface.get(), file.c_str()) != 0) {
    fonts.GetLog().Write("screenshot: cannot write " + file.string() + ": " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace Engine
