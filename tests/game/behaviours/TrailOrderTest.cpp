/*
 * Spawns entities from JSON and checks the trail straight after creation, without running a frame,
 * so the layer and order must already be set when the load returns. An unknown layer name must
 * fail the load.
 */
#include "game/behaviours/TrailOrder.h"

#include "engine/render/TrailRenderer.h"
#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using TrailOrderTest = BehaviourFixture;

TEST_F(TrailOrderTest, SetsTheTrailsLayerAndOrderOnCreation) {
  struct Case {
    const char* layerName;
    int layer;
  };
  // A name made of digits is taken as the layer number, so "3" gives layer 3.
  const Case cases[] = {{"Default", 0}, {"", 0}, {"3", 3}};
  for (const Case& c : cases) {
    auto* e = Spawn(std::string(R"({ "components": [ { "type": "TrailRenderer" },
        { "type": "TrailOrder", "layerName": ")") + c.layerName + R"(", "sortingOrder": 7 } ] })");
    auto* t = e->GetComponent<engine::TrailRenderer>();
    EXPECT_EQ(t->sortingLayer, c.layer) << c.layerName;
    EXPECT_EQ(t->sortingOrder, 7);
  }
  // The name is checked even though this entity has no trail.
  EXPECT_THROW(Spawn(R"({ "components": [ { "type": "TrailOrder", "layerName": "Effects" } ] })"), engine::LoadError);
  Spawn(R"({ "components": [ { "type": "TrailOrder", "sortingOrder": 2 } ] })");  // no trail: nothing to set
}

}  // namespace
