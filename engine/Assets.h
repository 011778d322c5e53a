#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// An RGBA picture in memory; pixels row by row from the top, each 0xRRGGBBAA.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

/// A picture as the scene uses it: a stable asset name, its pixels and its world scale.
struct Sprite {
  std::string name;                    ///< stable asset name, shown in snapshots
  std::shared_ptr<const Image> image;  ///< shared by every renderer that shows it
  float pixelsPerUnit = 100.0f;        ///< world size = pixels / pixelsPerUnit
  int border = 0;                      ///< nine-slice border in source pixels; 0 = plain stretch
};

/// A sound clip: mono signed 16-bit samples.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<int16_t> samples;
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

}  // namespace Engine
