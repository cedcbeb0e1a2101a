/*
 * Checks that an entity with a Billboard points its forward axis from itself towards the main
 * camera, and that its rotation stays finite where that direction is zero or vertical.
 */
#include "game/behaviours/Billboard.h"

#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using BillboardTest = BehaviourFixture;

TEST_F(BillboardTest, FacesTheMainCameraAndHoldsWhenOnTopOfIt) {
  auto* cam = Spawn(R"({ "name": "Camera", "tag": "MainCamera", "position": [0, 0, 10] })");
  auto* e = Spawn(R"({ "components": [ { "type": "Billboard" } ] })");
  struct Case {
    glm::vec3 camera;
    glm::vec3 forward;
  };
  // The order of the rows matters: the third expects {1, 0, 0} because the second left the entity
  // facing that way.
  const Case cases[] = {
      {{0, 0, 10}, {0, 0, 1}},
      {{10, 0, 0}, {1, 0, 0}},
      {{0, 0, 0}, {1, 0, 0}},  // on top of it: keeps the last facing, stays finite
      {{0, 10, 0}, {0, 1, 0}},  // straight above: still a valid rotation
  };
  for (const Case& c : cases) {
    cam->transform().SetPosition(c.camera);
    engine->Frame();
    const glm::quat q = e->transform().rotation();
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    ExpectVec(e->transform().forward(), c.forward);
  }
}

TEST_F(BillboardTest, WithoutACameraNothingHappens) {
  // The 45 degree yaw makes a change visible; from an identity rotation, a reset to identity would
  // go unnoticed.
  auto* e = Spawn(R"({ "rotation": [0, 45, 0], "components": [ { "type": "Billboard" } ] })");
  Seconds(0.1);
  ExpectRotation(e->transform().rotation(), Euler(0, 45, 0));
}

}  // namespace
