#include "game/camera/CameraFrustum.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "game/flight/PlayerInput.h"
#include "tests/game/camera/CameraFixture.h"

namespace {

using namespace cameratest;

class CameraFrustumTest : public CameraFixture {
 protected:
  // The game camera at the origin looking along +z, and the player input it eases towards.
  void Build(float smoothing) {
    std::string cubes;
    auto cube = [&](float up, float ahead) {
      cubes += R"(, { "position": [0, )" + std::to_string(up) + ", " + std::to_string(ahead) +
               R"(], "components": [ { "type": "MeshRenderer", "mesh": "mesh:cube" } ] })";
    };
    const float deg = 3.14159265f / 180;
    cube(0, 100);                         // dead ahead
    cube(100 * std::tan(25 * deg), 100);  // 25 degrees up: inside 60, outside 40
    cube(-100 * std::tan(25 * deg), 100);
    cube(100 * std::tan(35 * deg), 100);  // 35 degrees up: outside 60, inside 80
    cube(0, 950);                         // beyond 900, inside the camera's own far plane
    camera = Spawn(R"({ "name": "Main Camera", "tag": "MainCamera", "components": [
        { "type": "Camera", "fieldOfView": 60, "farClip": 1500 },
        { "type": "CameraFrustum", "gameManager": "#gm/GameManager", "FOVAdjustSmoothingSpeed": )" +
                   std::to_string(smoothing) + R"( } ] },
        { "name": "Other", "components": [ { "type": "Camera", "fieldOfView": 30, "farClip": 500, "depth": 1,
          "cullingMask": 0 } ] },
        { "id": "gm", "name": "Game Manager", "components": [
          { "type": "GameManager", "playerInput": "#player/PlayerInput" } ] },
        { "id": "player", "name": "Player", "components": [ { "type": "PlayerInput" } ] })" +
                   cubes);
    cam = camera->GetComponent<engine::Camera>();
    frustum = camera->GetComponent<game::CameraFrustum>();
    input = engine->FindComponent<game::PlayerInput>();
  }
  engine::Entity* camera = nullptr;
  engine::Camera* cam = nullptr;
  game::CameraFrustum* frustum = nullptr;
  game::PlayerInput* input = nullptr;
};

TEST_F(CameraFrustumTest, CullsWithItsOwnFrustumWhateverTheZoomItDrawsWith) {
  for (float drawn : {40.0f, 80.0f}) {
    SCOPED_TRACE(drawn);
    SetUp();
    Build(1000);  // eases all the way in one frame
    input->currentCameraFOVValue = drawn;
    engine->Frame();
    EXPECT_EQ(cam->fieldOfView, drawn);
    EXPECT_EQ(cam->farClip, 1500);
    EXPECT_EQ(renderer->lastVisibleMeshes(), 3) << "the three within 60 degrees and 900 units";
    // The other camera culls everything (mask 0) and keeps its own view.
    const auto* other = engine->Find("Other")->GetComponent<engine::Camera>();
    EXPECT_EQ(other->fieldOfView, 30);
    EXPECT_EQ(other->farClip, 500);
  }
}

TEST_F(CameraFrustumTest, WithoutTheComponentTheDrawnViewCulls) {
  // The control: the same scene with the component switched off culls by what it draws.
  struct Case {
    float fov;
    int visible;
  };
  for (const Case& c : {Case{40, 2}, Case{80, 5}}) {
    SCOPED_TRACE(c.fov);
    SetUp();
    Build(1000);
    frustum->SetEnabled(false);
    cam->fieldOfView = c.fov;
    engine->Frame();
    EXPECT_EQ(cam->fieldOfView, c.fov);
    EXPECT_EQ(renderer->lastVisibleMeshes(), c.visible);
  }
}

TEST_F(CameraFrustumTest, TheZoomEasesOnRealTimeAlsoWhilePaused) {
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    SetUp();
    Build(3);
    engine->SetTimeScale(scale);
    input->currentCameraFOVValue = 80;
    engine->Frame();
    EXPECT_NEAR(cam->fieldOfView, 60 + 20 * 0.05f, 1e-4f);  // factor 3 per second over 1/60 s
    Seconds(1);
    EXPECT_NEAR(cam->fieldOfView, 80 - 20 * std::pow(0.95f, 61.0f), 1e-2f);
    input->currentCameraFOVValue = 60;
    const float before = cam->fieldOfView;
    engine->Frame(1.0 / 30);  // a slower frame eases by more
    EXPECT_NEAR(cam->fieldOfView, before + (60 - before) * 0.1f, 1e-4f);
  }
}

// Without a game manager (or its player input) there is nothing to ease
// towards: the camera draws with its own view.
TEST_F(CameraFrustumTest, WithoutAGameManagerTheCameraKeepsItsOwnView) {
  Build(1000);
  frustum->gameManager.Reset();
  input->currentCameraFOVValue = 80;
  engine->RunFrames(3);
  EXPECT_EQ(cam->fieldOfView, 60);
  EXPECT_EQ(renderer->lastVisibleMeshes(), 3);
}

}  // namespace
