/*
 * Builds textures in memory, from a formula or from a PNG decoded by stb_image, and registers the
 * asset kind that chooses between them by name. Pixels meant for sampling are stored bottom row
 * first, while RgbImage keeps the top-first order of PNG, so FromPng flips the rows and ReadPngRgb
 * does not. A failed load throws LoadError; a failed write is logged and returned as false.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

Texture Texture::Solid(const std::string& name, glm::vec4 color) {
  Texture t;
  t.name = name;
  t.width = t.height = 1;
  // Adding 0.5 before the cast rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The clamp
  // keeps the result within 0..255.
  for (int i = 0; i < 4; ++i) t.pixels.push_back(static_cast<uint8_t>(std::clamp(color[i], 0.0f, 1.0f) * 255.0f + 0.5f));
  t.version = 1;
  return t;
}

Texture Texture::Spot(const std::string& name, int size) {
  Texture t;
  t.name = name;
  t.width = t.height = size;
  t.repeat = false;
  t.pixels.resize(static_cast<size_t>(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Pixel centres are mapped to -1..1, which keeps the spot symmetric: at size 32, x = 0 gives
      // -0.96875 and x = 31 gives 0.96875.
      float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      uint8_t* p = &t.pixels[static_cast<size_t>((y * size + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      // The square root keeps the middle fuller: halfway out, a = 0.5 gives alpha 180 instead of
      // 127. Corners lie beyond radius 1, where the clamp has already made a zero.
      p[3] = static_cast<uint8_t>(std::sqrt(a) * 255.0f);
    }
  t.version = 1;
  return t;
}

Texture Texture::FromPng(const std::string& path, const std::string& name) {
  int w = 0, h = 0, n = 0;
  // The final 4 asks stb for RGBA whatever the file holds, which the row size below and the
  // default channel count rely on.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) throw LoadError(path + ": expected a PNG image (" + stbi_failure_reason() + ")");
  Texture t;
  t.name = name;
  t.width = w;
  t.height = h;
  // Our textures store rows bottom to top, as GL samples them.
  const size_t row = static_cast<size_t>(w) * 4;
  t.pixels.resize(row * static_cast<size_t>(h));
  // Row y is copied from file row h - 1 - y: with h = 3, row 0 comes from file row 2.
  for (int y = 0; y < h; ++y)
    std::copy(data + row * static_cast<size_t>(h - 1 - y), data + row * static_cast<size_t>(h - y),
              t.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
  t.version = 1;
  stbi_image_free(data);
  return t;
}

void Texture::RegisterKind(Engine& engine) {
  Assets* assets = &engine.assets();
  assets->RegisterKind("texture", [assets](const std::string& name) -> std::shared_ptr<const void> {
    // Built-in names are matched before the file lookup, so a white.png or spot.png in the asset
    // folders is not read.
    if (name == "white") return std::make_shared<const Texture>(Solid(name, glm::vec4(1)));
    if (name == "spot") return std::make_shared<const Texture>(Spot(name, 32));
    const std::string relative = "textures/" + name + ".png";
    std::string file = assets->FindFile(relative);
    if (file.empty()) throw LoadError("no texture file " + relative + " in the asset folders");
    return std::make_shared<const Texture>(FromPng(file, name));
  });
}

bool WritePng(const std::string& path, const RgbImage& image) {
  // The size test comes first, so an empty image never reaches stb. The last argument is the row
  // stride: rows are packed without padding.
  if (image.width <= 0 || image.height <= 0 ||
      !stbi_write_png(path.c_str(), image.width, image.height, 3, image.pixels.data(), image.width * 3)) {
    LogError("could not write the PNG file " + path);
    return false;
  }
  return true;
}

RgbImage ReadPngRgb(const std::string& path) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!data) throw LoadError(path + ": expected a PNG image");
  RgbImage img;
  img.width = w;
  img.height = h;
  img.pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  stbi_image_free(data);
  return img;
}

}  // namespace engine
