/*
 * Checks that ImgFxPostprocess turns itself on or off by the stored pref_hqgraphics value and
 * writes each switch back at once. The first two tests need only the component and the store, the
 * second with a real file that outlives the engine; the last one renders and compares pixels.
 */
#include "game/camera/ImgFxPostprocess.h"

#include <cstdlib>

#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "tests/game/camera/CameraFixture.h"

namespace {

using namespace cameratest;
using ImgFxPostprocessTest = CameraFixture;

constexpr const char* kCamera = R"({ "tag": "MainCamera", "components": [
    { "type": "Camera", "backgroundColor": [0.4, 0.6, 0.8, 1] },
    { "type": "ImgFxPostprocess", "ImgFxMaterial": "material:game_postprocess" } ] })";

TEST_F(ImgFxPostprocessTest, TheStoredSettingSwitchesThePassAndAbsentMeansOn) {
  struct Case {
    int stored;  // -1: absent
    bool on;
  };
  // Only 1 or a missing value means on. A stray 7 counts as off and is then written back as 0.
  for (const Case& c : {Case{-1, true}, Case{1, true}, Case{0, false}, Case{7, false}}) {
    SCOPED_TRACE(c.stored);
    SetUp();
    if (c.stored >= 0) store->SetInt("pref_hqgraphics", c.stored);
    auto* fx = Spawn(kCamera)->GetComponent<game::ImgFxPostprocess>();
    engine->Frame();
    EXPECT_EQ(fx->GetPostprocessingState(), c.on);
    EXPECT_EQ(fx->enabled(), c.on);
    EXPECT_EQ(store->GetInt("pref_hqgraphics", -1), c.on ? 1 : 0) << "written back at once";
  }
}

TEST_F(ImgFxPostprocessTest, ASwitchIsSavedAtOnceAndTheNextRunStartsWithIt) {
  testsupport::TempDir dir;
  const std::string prefs = dir.File("prefs.db");
  Start(prefs);
  auto* fx = Spawn(kCamera)->GetComponent<game::ImgFxPostprocess>();
  engine->Frame();
  ASSERT_TRUE(fx->GetPostprocessingState());
  fx->DisablePostprocessing();
  EXPECT_EQ(testsupport::StoredInt(prefs, "pref_hqgraphics", -1), 0);  // what a later run would read now
  // A second start on the same file stands for the next run, so the component has to be spawned
  // and fetched again.
  Start(prefs);
  fx = Spawn(kCamera)->GetComponent<game::ImgFxPostprocess>();
  engine->Frame();
  EXPECT_FALSE(fx->GetPostprocessingState());
  EXPECT_FALSE(fx->enabled());
  fx->EnablePostprocessing();
  EXPECT_TRUE(fx->enabled());
  Start(prefs);
  fx = Spawn(kCamera)->GetComponent<game::ImgFxPostprocess>();
  engine->Frame();
  EXPECT_TRUE(fx->GetPostprocessingState());
}

TEST_F(ImgFxPostprocessTest, OffscreenThePassChangesThePictureOnlyWhileSwitchedOn) {
  REQUIRE_OFFSCREEN_GL(*this);
  auto* fx = Spawn(kCamera)->GetComponent<game::ImgFxPostprocess>();
  const glm::vec4 sky(0.4f, 0.6f, 0.8f, 1);
  const glm::ivec3 on = MiddlePixel();
  fx->DisablePostprocessing();
  const glm::ivec3 off = MiddlePixel();
  EXPECT_LE(ColorDistance(off, Rgb(sky)), 2);
  EXPECT_LE(ColorDistance(on, Rgb(sky * fx->ImgFxMaterial->GetColor("_Color"))), 2);
  // Without a visible difference the two colour checks above could pass even if the switch did
  // nothing.
  EXPECT_GE(ColorDistance(on, off), 8) << "a pass worth switching";
  fx->EnablePostprocessing();
  EXPECT_EQ(MiddlePixel(), on);
}

}  // namespace
