// The load-time checks of the camera components: a bad value names the file,
// the component's place and what was expected.
#include "game/camera/RegisterCamera.h"

#include "tests/game/camera/CameraFixture.h"

namespace {

using namespace cameratest;
using RegisterCameraTest = CameraFixture;

// Each case puts one component with a bad value, or without the neighbour it needs, into a scene
// and expects the load to fail with a message that tells a designer where to look.
TEST_F(RegisterCameraTest, BadDesignerValuesAreRejectedAtLoad) {
  struct Case {
    const char* component;  // the second component of a camera entity
    // Only a part of the message, searched for as a substring, so the wording around it may
    // change.
    const char* expected;
    // False for the cases that test a missing Camera; all others keep one so that their own error
    // is the one reported.
    bool withCamera = true;
  };
  // Many values sit just outside their range, such as 180 for 1..179 or 1501 for 1..1500, to pin
  // the limits. The far clip of 4 is within 1..1500 and fails only because the camera below has a
  // nearClip of 5.
  const Case cases[] = {
      {R"({ "type": "CameraBaseFOV", "srMin": 0 })", "0 < srMin <= srMax"},
      {R"({ "type": "CameraBaseFOV", "srMin": 2, "srMax": 1.5 })", "0 < srMin <= srMax"},
      {R"({ "type": "CameraBaseFOV", "fovMin": 0 })", "fovMin and fovMax must be 1..179"},
      {R"({ "type": "CameraBaseFOV", "fovMax": 180 })", "fovMin and fovMax must be 1..179"},
      {R"({ "type": "CameraFrustum" })", "needs a Camera on its entity", false},
      {R"({ "type": "CameraFrustum", "cameraFOVAdj": 180 })", "cameraFOVAdj must be 1..179"},
      {R"({ "type": "CameraFrustum", "cameraFarClipPlaneAdj": 1501 })", "cameraFarClipPlaneAdj must be 1..1500"},
      {R"({ "type": "CameraFrustum", "cameraFarClipPlaneAdj": 0 })", "cameraFarClipPlaneAdj must be 1..1500"},
      {R"({ "type": "CameraFrustum", "cameraFarClipPlaneAdj": 4 })", "beyond the camera's nearClip"},
      {R"({ "type": "CameraFrustum", "FOVAdjustSmoothingSpeed": -1 })", "FOVAdjustSmoothingSpeed must be finite"},
      {R"({ "type": "CameraEffector", "shakeIntensity": -1 })", "must be finite and >= 0"},
      {R"({ "type": "CameraEffector", "shakeFrequency": -0.1 })", "must be finite and >= 0"},
      {R"({ "type": "CameraEffector", "variablePositionChangeSpeed": -2 })", "must be finite and >= 0"},
      {R"({ "type": "CameraEffector", "flyInEnabled": true, "flyInSpeed": 0 })", "flyInSpeed must be > 0"},
      {R"({ "type": "CameraEffector", "variablePositionRange": 181 })", "variablePositionRange must be 0..180"},
      {R"({ "type": "GameFader" })", "needs a UIImage on its entity"},
      {R"({ "type": "ImgFxBlit", "FxMat": "material:camera_tint" })", "needs a Camera on its entity", false},
      {R"({ "type": "ImgFxPostprocess" })", "needs a Camera on its entity", false},
      {R"({ "type": "ImgFxT5Blit" })", "needs a Camera on its entity", false},
      {R"({ "type": "ImgFxBlit", "FxMat": "material:no_such_pass" })", "no material 'no_such_pass'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // Rotate takes the Camera's place where none is wanted, so the component under test keeps
    // index 1 and the path checked below holds for each case.
    const std::string first = c.withCamera ? R"({ "type": "Camera", "nearClip": 5 })" : R"({ "type": "Rotate" })";
    const std::string error = LoadError(R"({ "components": [ )" + first + ", " + c.component + " ] }");
    EXPECT_NE(error.find("test.json"), std::string::npos) << error;
    EXPECT_NE(error.find("/entities/0/components/1"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  // The counterpart: with default values these components load together on one camera, so the
  // checks do not refuse their own defaults.
  EXPECT_EQ(LoadError(R"({ "components": [ { "type": "Camera" }, { "type": "CameraFrustum" },
      { "type": "CameraBaseFOV" }, { "type": "CameraEffector" }, { "type": "ImgFxPostprocess" } ] })"),
            "");
}

}  // namespace
