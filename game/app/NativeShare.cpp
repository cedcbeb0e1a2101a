/*
 * Flips an RGB image into a temporary buffer and gives it to the platform's share sheet. The
 * build's platform picks the entry point, but all of them end in the same helper.
 */
#include "game/app/NativeShare.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/ShareSheet.h"
#include "engine/render/Texture.h"

namespace game {

namespace {

// The share sheet takes rows bottom up; a capture holds them top down.
void HandToShareSheet(engine::Engine& engine, const engine::RgbImage& image) {
  engine::ShareSheet* sheet = engine.GetSubsystem<engine::ShareSheet>();
  // Three bytes a pixel, rows packed without padding. A negative width would wrap to a huge number
  // here, so the test below rejects it before row is used.
  const size_t row = static_cast<size_t>(image.width) * 3;
  if (!sheet || image.width <= 0 || image.height <= 0 || image.pixels.size() < row * static_cast<size_t>(image.height))
    return;
  std::vector<uint8_t> rows(row * static_cast<size_t>(image.height));
  // In an image three rows high, source row 0 lands in row 2 and row 1 stays in place.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(&rows[static_cast<size_t>(image.height - 1 - y) * row], &image.pixels[static_cast<size_t>(y) * row], row);
  sheet->Share({image.width, image.height, rows.data()});
}

}  // namespace

void NativeShare::ShareImage(engine::Engine& engine, const engine::RgbImage& image) {
#if defined(__ANDROID__)
  ShareImageAndroid(engine, image);
#elif defined(__APPLE__)
  ShareImageIOS(engine, image);
#else
  HandToShareSheet(engine, image);
#endif
}

void NativeShare::ShareImageAndroid(engine::Engine& engine, const engine::RgbImage& image) {
  HandToShareSheet(engine, image);
}

void NativeShare::ShareImageIOS(engine::Engine& engine, const engine::RgbImage& image) {
  HandToShareSheet(engine, image);
}

}  // namespace game
