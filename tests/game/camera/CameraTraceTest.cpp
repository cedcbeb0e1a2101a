/*
 * Runs a scene with tracing on and reads back the newest JSON line after chosen frames. The line
 * must follow the camera's pose, view, shake and active effects and the fader's state as
 * components are triggered, and drop both sections once their entities are gone. Each check needs
 * a frame after the change, because the trace is written per frame.
 */
#include "game/camera/CameraTrace.h"

#include <sstream>

#include <nlohmann/json.hpp>

#include "game/camera/CameraEffector.h"
#include "game/camera/GameFader.h"
#include "game/camera/ImgFxPostprocess.h"
#include "tests/game/camera/CameraFixture.h"

namespace {

using namespace cameratest;

// The trace goes to a temporary directory that each test owns, so runs don't share a file.
class CameraTraceTest : public CameraFixture {
 protected:
  // Reads the whole file again on each call and keeps the last line that isn't empty, so the
  // result describes the latest frame written.
  nlohmann::json LastLine() {
    std::istringstream in(testsupport::ReadFile(dir.File("trace.jsonl")));
    std::string line, last;
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    return nlohmann::json::parse(last);
  }
  testsupport::TempDir dir;
};

TEST_F(CameraTraceTest, TheMainCameraAndTheFaderAreTracedEveryFrame) {
  engine->EnableTrace(dir.File("trace.jsonl"));
  engine->Frame();
  EXPECT_FALSE(LastLine().contains("camera")) << "no camera components yet";

  Spawn(R"({ "name": "Main Camera", "tag": "MainCamera", "position": [1, 2, 3], "components": [
        { "type": "Camera", "fieldOfView": 50 },
        { "type": "ImageEffect", "enabled": false },
        { "type": "ImgFxBlit", "FxMat": "material:camera_tint" },
        { "type": "CameraEffector", "shakeEnabled": true, "shakeIntensity": 0.5, "shakeFrequency": 0,
          "shakeDecay": 0.01 },
        { "type": "ImgFxPostprocess", "ImgFxMaterial": "material:game_postprocess" } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "components": [ { "type": "UIImage", "color": [0, 0, 0, 1] },
                          { "type": "GameFader", "lerpSpeed": 2, "additionalFOV": 5 } ] } ] })");
  engine->Frame();
  nlohmann::json j = LastLine();
  ASSERT_TRUE(j.contains("camera"));
  EXPECT_EQ(j["camera"]["position"], nlohmann::json({1, 2, 3}));
  EXPECT_EQ(j["camera"]["fieldOfView"], 50);
  EXPECT_EQ(j["camera"]["shake"], 0);
  // The disabled ImageEffect is missing from the list; only effects that are switched on are
  // named.
  EXPECT_EQ(j["camera"]["effects"], nlohmann::json({"ImgFxBlit", "ImgFxPostprocess"}));
  // The image is given an alpha of 1 in the JSON, yet the fader reports 0 after the first frame.
  EXPECT_EQ(j["fader"]["alpha"], 0);
  // No screen fader in this scene: the setting as stored, and no flashes.
  EXPECT_EQ(j["fader"]["reduceFlashing"], false);
  EXPECT_EQ(j["fader"]["flashesLastSecond"], 0);

  engine->FindComponent<game::CameraEffector>()->Shake();
  engine->FindComponent<game::ImgFxPostprocess>()->DisablePostprocessing();
  engine->FindComponent<game::GameFader>()->LerpToSemiTransparent(true);
  engine->Frame();
  j = LastLine();
  // With a shake frequency of 0 the first move comes in the very next frame and takes off one
  // decay: 0.5 - 0.01 = 0.49.
  EXPECT_NEAR(j["camera"]["shake"].get<float>(), 0.49f, 1e-5f);
  // Switching postprocessing off removes its name while the blit stays listed.
  EXPECT_EQ(j["camera"]["effects"], nlohmann::json({"ImgFxBlit"}));
  EXPECT_GT(j["fader"]["alpha"].get<float>(), 0);
  EXPECT_GT(j["fader"]["fovModifier"].get<float>(), 0);

  // A scene made after the player turned reduce flashing on shows it.
  store->SetInt("pref_reduce_flashing", 1);
  Spawn(R"({ "name": "Canvas 2", "components": [ { "type": "Canvas" } ], "children": [
        { "components": [ { "type": "UIImage" }, { "type": "GameFader", "lerpSpeed": 2 } ] } ] })");
  engine->Frame();
  EXPECT_EQ(LastLine()["fader"]["reduceFlashing"], true);
  // This second fader has to go as well, or the final check would still find a fader section.
  engine->Destroy(engine->Find("Canvas 2"));

  engine->Destroy(engine->Find("Main Camera"));
  engine->Destroy(engine->Find("Canvas"));
  engine->Frame();
  engine->Frame();
  j = LastLine();
  // The keys themselves must be absent, not present with empty values.
  EXPECT_FALSE(j.contains("camera"));
  EXPECT_FALSE(j.contains("fader"));
}

}  // namespace
