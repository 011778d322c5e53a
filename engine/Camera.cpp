/*
 * Maps between world and screen with one scale and a shift that puts the camera's position at the
 * screen's centre.
 */
#include "engine/Camera.h"

namespace Engine {

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 eye = Object().Position();
  const float ppu = PixelsPerUnit();
  return {(world.x - eye.x) * ppu + screenSize.x / 2, (world.y - eye.y) * ppu + screenSize.y / 2, world.z - eye.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Vec3 eye = Object().Position();
  const float ppu = PixelsPerUnit();
  return {(screen.x - screenSize.x / 2) / ppu + eye.x, (screen.y - screenSize.y / 2) / ppu + eye.y, screen.z + eye.z};
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
  // Depth 0 starts the ray on the camera's own plane; without perspective, rays differ only in
  // origin.
  Vec3 origin = ScreenToWorldPoint({screen.x, screen.y, 0});
  return {origin, {0, 0, 1}};
}

}  // namespace Engine
