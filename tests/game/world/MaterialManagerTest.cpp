#include "game/world/MaterialManager.h"

#include <gtest/gtest.h>

#include "tests/game/world/WorldFixture.h"

namespace worldtest {
namespace {

class Curvature : public WorldTest {
 protected:
  void SetUp() override {
    StartText(R"({ "entities": [{ "name": "App", "components": [{ "type": "MaterialManager",
        "curvedWorldMat": ["material:world_test_curved"] }] }] })");
    manager = Get<game::MaterialManager>("App");
  }
  float Bend() const { return manager->curvedWorldMat[0]->GetFloat("_Curvature"); }
  game::MaterialManager* manager = nullptr;
};

TEST_F(Curvature, TheGameEasesTheBendFromStrongToNormalAndTheMenuFlattensIt) {
  EXPECT_FLOAT_EQ(Bend(), 0.001f);  // set on creation
  manager->LerpToCurve();
  float last = Bend();
  EXPECT_EQ(last, 0.05f);  // no frame has passed yet
  int frames = 0;
  while (Bend() != 0.001f && frames < 600) {
    Frames(1);
    ++frames;
    EXPECT_LT(Bend(), last);
    last = Bend();
  }
  EXPECT_EQ(Bend(), 0.001f);
  EXPECT_LT(frames, 240);  // a time constant of a third of a second
  EXPECT_FALSE(engine->routines().IsRunning(manager->lerpToCurveRoutine));

  // Twice in a row: the second starts over from the strong bend.
  manager->LerpToCurve();
  Frames(30);
  const float midway = Bend();
  manager->LerpToCurve();
  EXPECT_GT(Bend(), midway);
  manager->FlattenWorldShaders();
  Frames(10);
  EXPECT_EQ(Bend(), 0.0f);
  // A normal bend at least as strong as the start: no easing at all.
  manager->worldCurvature = 0.08f;
  manager->LerpToCurve();
  EXPECT_EQ(Bend(), 0.08f);
}

}  // namespace
}  // namespace worldtest
