/*
 * Loads one scene in which several renderers share the same cube mesh, and checks which of them
 * get bounds of their own from MeshBounds. The cases are a component that resizes its own
 * renderer, one that resizes only the renderers below it, and one nested inside such a group.
 */
#include "game/world/MeshBounds.h"

#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "tests/game/world/WorldFixture.h"

namespace worldtest {
namespace {

TEST_F(WorldTest, MeshBoundsResizeTheMeshesAskedForAndNoOtherUserOfTheMesh) {
  StartText(R"({ "entities": [
    { "name": "Mast", "components": [ { "type": "MeshRenderer", "mesh": "mesh:cube" },
                                      { "type": "MeshBounds", "boundWidth": 40 } ] },
    { "name": "Plain", "components": [ { "type": "MeshRenderer", "mesh": "mesh:cube" } ] },
    { "name": "Group", "components": [ { "type": "MeshRenderer", "mesh": "mesh:cube" },
                                       { "type": "MeshBounds", "self": false, "allChildren": true, "boundWidth": 12 } ],
      "children": [ { "name": "Child", "position": [0, 3, 0], "components": [ { "type": "MeshRenderer", "mesh": "mesh:cube" } ],
                      "children": [ { "name": "Grandchild", "components": [ { "type": "MeshRenderer", "mesh": "mesh:cube" } ] } ] },
                    { "name": "Own", "components": [ { "type": "MeshRenderer", "mesh": "mesh:cube" },
                                                     { "type": "MeshBounds", "boundWidth": 7 } ] } ] } ] })");
  auto r = [&](const char* name) { return Get<engine::MeshRenderer>(name); };
  // The untouched cube gives the reference centre: resizing has to keep the centre and change only
  // the size.
  const glm::vec3 centre = r("Plain")->boundsCenter();
  EXPECT_TRUE(r("Mast")->hasOwnBounds());
  ExpectVec(r("Mast")->boundsSize(), glm::vec3(40));
  ExpectVec(r("Mast")->boundsCenter(), centre);
  EXPECT_FALSE(r("Plain")->hasOwnBounds());
  // With self off, the group's own renderer is left alone although it is in the list counted
  // below.
  EXPECT_FALSE(r("Group")->hasOwnBounds());
  ExpectVec(r("Child")->boundsSize(), glm::vec3(12));
  ExpectVec(r("Grandchild")->boundsSize(), glm::vec3(12));
  // Own lies under Group, which asks for 12, but has a MeshBounds itself; its own 7 has to win.
  ExpectVec(r("Own")->boundsSize(), glm::vec3(7));
  EXPECT_EQ(Get<game::MeshBounds>("Group")->childMeshFilter.size(), 4u);  // own, both below, and Own's
}

}  // namespace
}  // namespace worldtest
