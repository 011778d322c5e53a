#pragma once
#include <filesystem>
#include <functional>

#include "engine/Assets.h"
#include "engine/Scene.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"

namespace Engine {

/// Size of a picture of the screen, pixels; zero: the logical screen's own size.
struct PictureSize {
  int width = 0;
  int height = 0;
};

/// Draws the scene (then the overlay, if any) with the software renderer onto a picture of the
/// logical screen (720 pixels across, as tall as the main camera's screen), or scaled into a
/// picture of another size as a window of that size shows it (letterboxed); no video driver is
/// needed. An empty picture when SDL cannot make the surface.
Image RenderToImage(const Scene& scene, FontLibrary& fonts, const std::function<void(Renderer&)>& overlay = {},
                    PictureSize size = {});

/// As RenderToImage, written as a PNG file; false (and a log line) when it cannot be written.
bool RenderToPng(const Scene& scene, FontLibrary& fonts, const std::filesystem::path& file,
                 std::function<void(Renderer&)> overlay = {}, PictureSize size = {});

}  // namespace Engine
