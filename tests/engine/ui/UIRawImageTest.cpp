#include "engine/ui/UIRawImage.h"

#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "tests/support/TestSupport.h"

namespace {

engine::RgbImage Frame(int width, int height, uint8_t red) {
  engine::RgbImage f;
  f.width = width;
  f.height = height;
  f.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  f.pixels[0] = red;  // the top-left pixel
  return f;
}

// Each capture of the same size reuses the image and its pixels (a capture
// allocates only when the size changed), unless someone else still holds the
// last picture, which then stays as it was.
TEST(UIRawImage, SetTextureReusesItsImageOfTheSameSizeAndLeavesAHeldOneAlone) {
  auto engine = testsupport::MakeEngine();
  auto* raw = engine->CreateEntity("Preview")->AddComponent<engine::UIRawImage>();
  raw->SetTexture(Frame(4, 2, 10));
  const engine::UiImage* first = raw->texture.get();
  const uint8_t* pixels = first->pixels.data();
  EXPECT_EQ(first->pixels[(1 * 4 + 0) * 4], 10) << "the top row is the last of the interface's";
  EXPECT_EQ(first->pixels[3], 255);
  raw->SetTexture(Frame(4, 2, 20));
  EXPECT_EQ(raw->texture.get(), first);
  EXPECT_EQ(raw->texture->pixels.data(), pixels);
  EXPECT_EQ(raw->texture->pixels[(1 * 4 + 0) * 4], 20);
  const uint32_t version = raw->texture->version;

  std::shared_ptr<const engine::UiImage> held = raw->texture;
  raw->SetTexture(Frame(2, 2, 30));
  EXPECT_NE(raw->texture.get(), held.get());
  EXPECT_EQ(held->pixels[(1 * 4 + 0) * 4], 20);
  EXPECT_EQ(held->version, version);
  EXPECT_EQ(raw->texture->width, 2);
}

}  // namespace
