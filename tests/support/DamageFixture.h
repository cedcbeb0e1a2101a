// Planes that break: the player's side scene with its ground (tagged "Ground",
// x < 150), its lake (x 150..250, its surface at -11, 8 deep over a bed tagged
// "Ground") and its mast (x -100), and the damage_plane template: 5 hit
// points, flying at 10 along -z; a smoking Fuselage, a Wing off at 6 tenths, a
// Tail off at 3 tenths and a spinning Propeller. Contacts come from probes:
// plain static boxes with the tag wanted, put where the plane is for one
// physics step.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlanePartBehavioralModel.h"
#include "tests/support/PlayerSideFixture.h"

namespace damagetest {

class DamageTest : public testsupport::PlayerSideTest {
 protected:
  // A damage_plane as the model of AI slot `n`, at `at`, with `hitpoints` if not 0.
  engine::Entity* PlaceDrone(int n, glm::vec3 at, int hitpoints = 0) {
    game::AIPlane& s = slot(n);
    std::string entry = R"({ "template": "damage_plane", "tag": "AIPlane")";
    if (hitpoints)
      entry += R"(, "components": [ { "type": "PlaneSpecifics", "hitpoints": )" + std::to_string(hitpoints) + " } ]";
    auto roots = engine::SceneLoader::BuildSceneFromText(*engine, "{ \"entities\": [" + entry + "} ] }", "drone.json");
    engine::Entity* m = roots.front();
    m->transform().SetParent(&s.entity().transform(), false);
    m->transform().SetPosition(at);
    engine->Adopt(m);
    s.flightModel = m->GetComponent<game::FlightModel>();
    s.planeSpecifics = m->GetComponent<game::PlaneSpecifics>();
    s.planeBehavioralModel = m->GetComponent<game::PlaneBehavioralModel>();
    s.planeBreakRecord = s.planeBehavioralModel->record;
    s.isPresent = true;
    return m;
  }
  static game::PlaneBehavioralModel& Model(engine::Entity* plane) {
    return *plane->GetComponent<game::PlaneBehavioralModel>();
  }
  game::PlanePartBehavioralModel* Part(game::PlaneBehavioralModel& m, const std::string& name) {
    for (const auto& h : m.planePartBehavioralModel)
      if (h && h->entity().name == name) return h.Get();
    return nullptr;
  }
  // A static box tagged `tag` where `plane` is now; it stays until destroyed.
  engine::Entity* Probe(engine::Entity* plane, const std::string& tag, glm::vec3 offset = glm::vec3(0.0f),
                        glm::vec3 size = glm::vec3(1.0f)) {
    engine::Entity* e = engine->CreateEntity("Probe " + tag);
    e->tag = tag;
    e->transform().SetPosition(plane->transform().position() + offset);
    e->AddComponent<engine::BoxCollider>()->size = size;
    return e;
  }
  // Frames until at least one more physics step has run.
  void Step() {
    auto* physics = engine->GetSubsystem<engine::PhysicsWorld>();
    const uint64_t before = physics->stepCount();
    while (physics->stepCount() == before) engine->Frame();
  }
  // The probe touches the plane for one step, then goes.
  void Touch(engine::Entity* plane, const std::string& tag) {
    engine::Entity* p = Probe(plane, tag);
    Step();
    engine->DestroyImmediate(p);
  }
  // Waits out a new plane's invulnerability.
  void PastInvulnerability() { Seconds(game::PlaneBehavioralModel::invulnerabilityFailsafeTime + 0.1); }
  template <class Record>
  static int InPlay(const std::vector<Record>& records) {
    int n = 0;
    for (const Record& r : records) n += r.inGame ? 1 : 0;
    return n;
  }
  int SoundsOf(const std::string& clip) const {
    int n = 0;
    for (const std::string& c : OneShots()) n += c == clip ? 1 : 0;
    return n;
  }
};

}  // namespace damagetest
