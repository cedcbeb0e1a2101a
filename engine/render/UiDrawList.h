// What the interface hands the renderer each frame: textured or solid quads in
// screen space (pixels, origin bottom left), drawn in order after the scene and
// its image effects, each clipped to a rectangle.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// CPU-side pixels. The renderer uploads an image when its version changes, so a
// glyph atlas can grow in place.
struct UiImage {
  int width = 0;
  int height = 0;
  int channels = 4;           // 1 (alpha only, for glyphs) or 4 (RGBA)
  std::vector<uint8_t> pixels;
  uint32_t version = 0;       // bump after changing pixels
};

struct UiQuad {
  const UiImage* image = nullptr;  // null: solid colour
  glm::vec4 rect{0};               // x, y, width, height
  glm::vec4 uv{0, 0, 1, 1};        // u0, v0, u1, v1
  glm::vec4 color{1};
  glm::vec4 clip{-1e9f, -1e9f, 2e9f, 2e9f};  // x, y, width, height
};

class UiDrawList {
 public:
  void Clear() { quads_.clear(); }
  void Add(const UiQuad& q) { quads_.push_back(q); }
  const std::vector<UiQuad>& quads() const { return quads_; }

 private:
  std::vector<UiQuad> quads_;  // capacity kept between frames
};

}  // namespace engine
