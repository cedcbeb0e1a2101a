/*
 * Renders a camera with two tint passes and compares the middle pixel with the background colour
 * multiplied by the tint once for each enabled pass.
 */
#include "game/camera/ImgFxBlit.h"

#include "tests/game/camera/CameraFixture.h"

namespace {

using namespace cameratest;
using ImgFxBlitTest = CameraFixture;

TEST_F(ImgFxBlitTest, OffscreenTheTintIsAlwaysOnAndChainsAfterEarlierPasses) {
  REQUIRE_OFFSCREEN_GL(*this);
  engine::Entity* cam = Spawn(R"({ "components": [ { "type": "Camera", "backgroundColor": [0.5, 0.5, 0.5, 1] },
      { "type": "ImgFxBlit", "FxMat": "material:camera_tint" },
      { "type": "ImgFxBlit", "FxMat": "material:camera_tint" } ] })");
  const glm::vec4 tint = cam->GetComponent<game::ImgFxBlit>()->FxMat->GetColor("_Color");
  EXPECT_LE(ColorDistance(MiddlePixel(), Rgb(glm::vec4(0.5f) * tint * tint)), 2) << "tinted twice";
  // GetComponent returns one of the two passes; disabling it must leave the other working alone.
  cam->GetComponent<game::ImgFxBlit>()->SetEnabled(false);
  EXPECT_LE(ColorDistance(MiddlePixel(), Rgb(glm::vec4(0.5f) * tint)), 2);
}

}  // namespace
