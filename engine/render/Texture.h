// A picture in memory (RGBA8 or 8-bit alpha) that materials and sprites
// sample; "texture:NAME" reads textures/NAME.png. A renderer uploads it when
// its version changes; "texture:white" is built in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Assets.h"

namespace engine {

class Engine;

class Texture {
 public:
  std::string name;
  int width = 0;
  int height = 0;
  int channels = 4;  // 1 or 4
  std::vector<uint8_t> pixels;  // rows bottom to top
  uint32_t version = 0;
  bool repeat = true;   // wrap (scrolling backgrounds) or clamp
  bool smooth = true;   // linear or nearest filtering

  static Texture Solid(const std::string& name, glm::vec4 color);
  // A soft round spot, for particles and beacons.
  static Texture Spot(const std::string& name, int size);
  // Reads a PNG; throws LoadError naming the file.
  static Texture FromPng(const std::string& path, const std::string& name);
  static void RegisterKind(Engine& engine);
};

template <>
struct AssetTraits<Texture> {
  static constexpr const char* kind = "texture";
};

// The rendered frame read back: RGB8, rows top to bottom (as PNG stores them).
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  glm::ivec3 At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
};

// False with a message on stderr when the file cannot be written.
bool WritePng(const std::string& path, const RgbImage& image);
// Throws LoadError when the file is missing or not a PNG.
RgbImage ReadPngRgb(const std::string& path);

}  // namespace engine
