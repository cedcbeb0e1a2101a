/*
 * Checks the two things ResetTrail can do with the trail renderers below it: drop their points, or
 * unparent their entities so that the trails stay behind in the world.
 */
#include "game/behaviours/ResetTrail.h"

#include "engine/render/TrailRenderer.h"
#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using ResetTrailTest = BehaviourFixture;

TEST_F(ResetTrailTest, ClearsOrDetachesTheTrailsBelowIt) {
  auto* plane = Spawn(R"({ "name": "Plane", "components": [ { "type": "ResetTrail" }, { "type": "Move", "speed": [0, 0, -20] } ],
      "children": [
        { "name": "Left", "position": [-3, 0, 0], "components": [ { "type": "TrailRenderer", "minVertexDistance": 0.1 } ] },
        { "name": "Right", "position": [3, 0, 0], "components": [ { "type": "TrailRenderer", "minVertexDistance": 0.1 } ] },
        { "name": "Off", "active": false, "components": [ { "type": "TrailRenderer" } ] } ] })");
  auto* rt = plane->GetComponent<game::ResetTrail>();
  ASSERT_EQ(rt->trails.size(), 2u);  // the inactive child's trail is not collected
  auto* left = plane->FindChild("Left");
  // Move carries the plane about 6 units in this time, far beyond the minimum vertex distance of
  // 0.1, so there are points to clear.
  Seconds(0.3);
  ASSERT_GT(left->GetComponent<engine::TrailRenderer>()->pointCount(), 1);
  rt->ResetTrails();
  EXPECT_EQ(left->GetComponent<engine::TrailRenderer>()->pointCount(), 0);

  engine->DestroyImmediate(plane->FindChild("Right"));  // a destroyed trail is skipped
  Seconds(0.1);
  // The plane has moved about 8 units along z by now, so a detach that kept the local position
  // instead of the world one would show as a jump.
  const glm::vec3 where = left->transform().position();
  rt->DetachTrails();
  EXPECT_EQ(left->parent(), nullptr);
  ExpectVec(left->transform().position(), where);  // stays in the world where it is
  EXPECT_TRUE(left->GetComponent<engine::TrailRenderer>()->autodestruct);
}

}  // namespace
