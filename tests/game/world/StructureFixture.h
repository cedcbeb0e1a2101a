// world_structures: the game's pool, one-shot effects and sound manager, a
// "Ground" of 60 x 60 at y 0, a plain roof at (-20, 3.5), a "Water" volume at
// (20, 0) and the test tower (three 2 x 2 x 2 pieces of mass 40 stacked at the
// origin inside a 3 x 6 x 3 trigger), with a camera locator over it all.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/pool/GameObjectPool.h"
#include "game/world/ReactiveWorldObjPart.h"
#include "game/world/ReactiveWorldObjWrapper.h"
#include "tests/game/world/WorldFixture.h"

namespace worldtest {

class StructureTest : public WorldTest {
 protected:
  void SetUp() override {
    Start("world_structures");
    tower = Get<game::ReactiveWorldObjWrapper>("Tower");
    ASSERT_NE(tower, nullptr);
    pool = engine->FindComponent<game::GameObjectPool>();
    device = engine->GetSubsystem<engine::AudioSystem>()->deviceAs<engine::NullAudioDevice>();
    Frames(2);
  }
  // A kinematic volume (a plane's model, say) that the test moves about.
  engine::Entity* Intruder(const std::string& tag, glm::vec3 at) {
    engine::Entity* e = engine->CreateEntity("Intruder " + tag);
    e->SetActive(false);
    e->tag = tag;
    e->transform().SetPosition(at);
    e->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    e->AddComponent<engine::SphereCollider>()->isTrigger = true;
    e->SetActive(true);
    return e;
  }
  game::ReactiveWorldObjPart* Piece(const std::string& name) const { return Get<game::ReactiveWorldObjPart>(name); }
  int Sounds(const std::string& clip) const {
    int n = 0;
    for (const auto& r : device->Calls(engine::NullAudioDevice::Call::OneShot)) n += r.clipName() == clip;
    return n;
  }
  template <class Record>
  static int InPlay(const std::vector<Record>& records) {
    int n = 0;
    for (const auto& r : records) n += r.inGame;
    return n;
  }

  game::ReactiveWorldObjWrapper* tower = nullptr;
  game::GameObjectPool* pool = nullptr;
  engine::NullAudioDevice* device = nullptr;
};

}  // namespace worldtest
