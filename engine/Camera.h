#pragma once
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Screen.h"

namespace Engine {

/// A ray in world space.
struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};
};

/// An orthographic camera looking along +z at its object's position. Screen points are pixels
/// of the logical screen from its bottom-left corner.
class Camera final : public ComponentOf<Camera> {
 public:
  /// Half the visible height, world units.
  float orthographicSize = 6.4f;
  /// Logical screen size, pixels.
  Vec2 screenSize{LogicalWidth, LogicalHeight};
  /// Sky colour behind everything.
  Color background{0.45f, 0.7f, 0.95f, 1};

  float PixelsPerUnit() const { return screenSize.y / (2.0f * orthographicSize); }
  /// World point to screen pixels; z is the distance in front of the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// Screen pixels (z: distance from the camera) to a world point.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  /// The ray from the camera through a screen point.
  Ray ScreenPointToRay(Vec3 screen) const;
};

}  // namespace Engine
