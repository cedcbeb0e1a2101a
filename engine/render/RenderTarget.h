// An image a camera draws into and the image effects read and write: a colour
// texture with depth. The null renderer's targets have a size but no pixels.
#pragma once

#include <cstdint>

namespace engine {

class RenderTarget {
 public:
  int width = 0;
  int height = 0;
  // GL names; 0 in the null renderer.
  uint32_t framebuffer = 0;
  uint32_t colorTexture = 0;
  uint32_t depthBuffer = 0;
};

}  // namespace engine
