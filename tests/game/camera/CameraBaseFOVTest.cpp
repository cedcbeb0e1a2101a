/*
 * Checks how the screen's width-to-height ratio becomes a field of view. The ratio is clamped
 * between two bounds, its place between them gives a factor from 0 to 1, and that factor blends
 * two view angles. The result is read from the camera, from the log text and from a repeated
 * calculation.
 */
#include "game/camera/CameraBaseFOV.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "tests/game/camera/CameraFixture.h"

namespace {

using namespace cameratest;
using CameraBaseFOVTest = CameraFixture;

constexpr const char* kCamera = R"({ "id": "c", "tag": "MainCamera", "components": [
    { "type": "Camera", "fieldOfView": 90 }, { "type": "CameraBaseFOV", "cam": "#c/Camera" } ] })";

TEST_F(CameraBaseFOVTest, TheScreensShapeSetsTheCamerasViewOnCreation) {
  struct Case {
    int width, height;
    float fov;
    const char* logStart;
  };
  // For 16:9 the ratio is 1.7778, so the factor is (1.7778 - 1.5) / (2.15 - 1.5) = 0.42735 and the
  // view is 60 - 10 * 0.42735 = 55.7265.
  const Case cases[] = {
      {1024, 768, 60, "1024:768 = 1.5 (LerpT = 0)"},         // 4:3, narrower than srMin
      {720, 1280, 60, "720:1280 = 1.5 (LerpT = 0)"},         // portrait
      {1500, 1000, 60, "1500:1000 = 1.5 (LerpT = 0)"},       // exactly srMin
      {1280, 720, 55.7265f, "1280:720 = 1.77777"},           // 16:9
      {2150, 1000, 50, "2150:1000 = 2.15 (LerpT = 1)"},      // exactly srMax
      {2520, 1080, 50, "2520:1080 = 2.15 (LerpT = 1)"},      // 21:9, wider
      // Collapsed windows: the engine reports at least a pixel a side.
      {1280, 0, 60, "1280:1 = 1.5 (LerpT = 0)"},
      {0, 720, 60, "1:720 = 1.5 (LerpT = 0)"},
      {1, 1, 60, "1:1 = 1.5 (LerpT = 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SetUp();
    // The size must be set before the spawn, because the view is worked out on creation.
    renderer->SetSize(c.width, c.height);
    engine::Entity* cam = Spawn(kCamera);
    engine->Frame();
    auto* base = cam->GetComponent<game::CameraBaseFOV>();
    EXPECT_NEAR(cam->GetComponent<engine::Camera>()->fieldOfView, c.fov, 1e-3f);
    // rfind from position 0 matches only at the start, so a case may give just the first digits of
    // a long ratio.
    EXPECT_EQ(base->GetCalculationLog().rfind(c.logStart, 0), 0u) << base->GetCalculationLog();
    EXPECT_NEAR(base->CalculateBaseFOV(), c.fov, 1e-3f);
  }
}

TEST_F(CameraBaseFOVTest, EqualBoundsAndAMissingCameraStillGiveAFiniteView) {
  // No camera is bound here: the log shows a 0:0 screen and the ratio falls to srMin, which
  // selects fovMin.
  engine::Entity* e = Spawn(R"({ "components": [ { "type": "CameraBaseFOV", "srMin": 1.7, "srMax": 1.7,
      "fovMin": 70, "fovMax": 40 } ] })");
  auto* base = e->GetComponent<game::CameraBaseFOV>();
  EXPECT_EQ(base->CalculateBaseFOV(), 70);
  EXPECT_EQ(base->GetCalculationLog(), "0:0 = 1.7 (LerpT = 0)");

  auto* other = Spawn(kCamera)->GetComponent<game::CameraBaseFOV>();
  // These bounds change after creation, so only the explicit call below uses them.
  other->srMin = other->srMax = 1.7f;
  EXPECT_EQ(other->CalculateBaseFOV(), 60);  // ratio 16:9 clamps to 1.7, and t is 0 between equal bounds
}

}  // namespace
