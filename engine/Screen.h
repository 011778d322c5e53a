#pragma once

namespace Engine {

/// The logical screen the scene is laid out on, in pixels: this many across, and this tall
/// unless the display's shape makes it taller (the camera's screen size says how tall).
inline constexpr int LogicalWidth = 720;
inline constexpr int LogicalHeight = 1280;

/// A rectangle of a window's (or picture's) own pixels, x and y from its top-left corner.
struct OutputRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

}  // namespace Engine
