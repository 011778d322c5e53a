#pragma once
#include <filesystem>
#include <functional>

#include "engine/Assets.h"
#include "engine/Scene.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"

namespace Engine {

/// Draws the scene (then the overlay, if any) with the software renderer onto a 720 x 1280
/// picture; no video driver is needed. An empty picture when SDL cannot make the surface.
Image RenderToImage(const Scene& scene, FontLibrary& fonts, const std::function<void(Renderer&)>& overlay = {});

/// As RenderToImage, written as a PNG file; false (and a log line) when it cannot be written.
bool RenderToPng(const Scene& scene, FontLibrary& fonts, const std::filesystem::path& file,
                 std::function<void(Renderer&)> overlay = {});

}  // namespace Engine
