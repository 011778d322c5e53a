#pragma once

namespace Engine {

/// The logical screen the scene is laid out on, in pixels: this many across, and this tall
/// unless the display's shape makes it taller (the camera's screen size says how tall).
inline constexpr int LogicalWidth = 720;
inline constexpr int LogicalHeight = 1280;

}  // namespace Engine
