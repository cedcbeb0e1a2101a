// A headless engine with the behaviours registered, and a way to make one
// entity from its scene JSON, so each test reads like designer data.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/RegisterUi.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlanePartBehavioralModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/pool/RegisterPool.h"
#include "game/progress/DataTypes.h"
#include "tests/support/GlmExpect.h"
#include "tests/support/TestSupport.h"

namespace behaviourtest {

class BehaviourFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = testsupport::MakeEngine();
    engine::RegisterPhysics(*engine);
    engine::RegisterRenderTypes(*engine);
    engine::RegisterUi(*engine);
    game::DataTypes::Register(engine->registry());
    game::FlightModel::Register(engine->registry());
    game::PlaneSpecifics::Register(engine->registry());
    game::PlaneBehavioralModel::Register(engine->registry());
    game::PlanePartBehavioralModel::Register(engine->registry());
    game::RegisterSoundBehavioursPool(engine->registry());
  }
  // Entities given as JSON objects (comma-separated), built and made live.
  engine::Entity* Spawn(const std::string& entities) {
    auto roots =
        engine::SceneLoader::BuildSceneFromText(*engine, "{ \"entities\": [" + entities + "] }", "test.json");
    for (auto* r : roots) engine->Adopt(r);
    return roots.empty() ? nullptr : roots.front();
  }
  void Seconds(double s) { engine->RunFrames(static_cast<int>(s * 60.0 + 0.5)); }

  std::unique_ptr<engine::Engine> engine;
};

using testsupport::ExpectRotation;
using testsupport::ExpectVec;

inline glm::quat Euler(float x, float y, float z) { return engine::Transform::QuatFromEuler({x, y, z}); }

// The root components of a plane that can break, for a scene entity's "components".
inline const char* kBreakablePlane = R"({ "type": "FlightModel", "forwardSpeed": 10, "turnSpeed": 1, "tiltSpeed": 1,
      "tiltReturnSpeed": 1, "tiltMax": 30 }, { "type": "PlaneSpecifics", "hitpoints": 3, "playerBulletFrequency": 0.1 },
    { "type": "PlaneBehavioralModel" }, { "type": "Rigidbody", "isKinematic": true },
    { "type": "BoxCollider", "isTrigger": true, "size": [4, 1, 4] })";
// A part's own components, before its behaviour.
inline const char* kPartBody = R"({ "type": "Rigidbody", "isKinematic": true, "useGravity": false },
    { "type": "BoxCollider", "enabled": false }, { "type": "PlanePartBehavioralModel" })";

}  // namespace behaviourtest
