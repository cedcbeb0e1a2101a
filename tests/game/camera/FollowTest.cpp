/*
 * Checks that Follow keeps its entity at a fixed world offset from a target and copies the
 * target's rotation only when asked. The first test loads the pair from JSON, where the offset
 * comes from the two start positions; the second builds it in code, sets the offset itself and
 * tries to replace the target with unusable ones.
 */
#include "game/camera/Follow.h"

#include "engine/core/Transform.h"
#include "tests/game/camera/CameraFixture.h"

namespace {

using namespace cameratest;
using FollowTest = CameraFixture;
using engine::Transform;

TEST_F(FollowTest, KeepsItsOffsetAndCopiesTheOrientationAsAsked) {
  struct Case {
    const char* options;
    glm::quat expected;
  };
  const glm::quat turned = Transform::QuatFromEuler({10, 30, 40});
  const Case cases[] = {
      {R"("followOrientation": false)", glm::quat(1, 0, 0, 0)},
      {R"("followOrientation": true)", turned},
      {R"("followOrientation": true, "horizontalize": true)", Transform::QuatFromEuler({10, 30, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    SetUp();
    engine::Entity* target = Spawn(std::string(R"({ "id": "t", "position": [10, 0, 0] },
        { "name": "follower", "position": [12, 1, 0], "components": [
          { "type": "Follow", "target": "#t", )") + c.options + " } ] }");
    engine::Entity* follower = engine->Find("follower");
    auto* follow = follower->GetComponent<game::Follow>();
    ExpectVec(follow->relPosition, {2, 1, 0});
    target->transform().SetPositionAndRotation({20, 0, 5}, turned);
    engine->Frame();
    // {20, 0, 5} plus {2, 1, 0}: the offset is added as it is and does not swing round with the
    // target's rotation.
    ExpectVec(follower->transform().position(), {22, 1, 5});
    ExpectRotation(follower->transform().rotation(), c.expected);
  }
}

TEST_F(FollowTest, AnEmptyOrDestroyedTargetIsRefusedAndNothingMoves) {
  engine::Entity* a = engine->CreateEntity("a");
  a->transform().SetPosition({5, 0, 0});
  engine::Entity* follower = engine->CreateEntity("follower");
  follower->transform().SetPosition({6, 0, 0});
  auto* follow = follower->AddComponent<game::Follow>();
  follow->SetTarget(a);
  follow->relPosition = {1, 0, 0};
  engine->Frame();

  engine::Entity* doomed = engine->CreateEntity("doomed");
  doomed->transform().SetPosition({100, 0, 0});
  engine::Handle<engine::Entity> stale = engine->CreateEntity("gone");
  engine->Destroy(stale.Get());
  engine->Destroy(doomed);  // still there until the end of the frame, but on its way out
  follow->SetTarget(doomed);
  engine->Frame();
  // The frame above has removed both entities, so this handle now reads empty, unlike the doomed
  // entity, which still existed when it was refused.
  follow->SetTarget(stale);
  follow->SetTarget(nullptr);
  EXPECT_EQ(follow->target.Get(), a);
  ExpectVec(follower->transform().position(), {6, 0, 0});

  // Moving the first target proves that it is still followed after three refusals: 7 + 1 = 8.
  a->transform().SetPosition({7, 0, 0});
  engine->Frame();
  ExpectVec(follower->transform().position(), {8, 0, 0});
}

}  // namespace
