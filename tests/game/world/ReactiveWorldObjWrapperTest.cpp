#include "game/world/ReactiveWorldObjWrapper.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "tests/game/world/StructureFixture.h"

namespace worldtest {
namespace {

TEST_F(StructureTest, AStructureStandsUntilHitAndCollapsesOnceHoweverManyHitIt) {
  // The camera's locator covers it all from the start: locators never meet structures.
  Seconds(2);
  EXPECT_TRUE(tower->firstReaction);
  EXPECT_EQ(game::Game::collapsedStructures, 0);
  for (const char* n : {"Base", "Middle", "Top"}) {
    EXPECT_FALSE(Piece(n)->independent) << n;
    EXPECT_TRUE(Piece(n)->rb->isKinematic()) << n;
  }
  const glm::vec3 topWas = Named("Top")->transform().position();

  // The look-ahead volume of an AI plane passes through, and so does a plane
  // while it is invulnerable; the plane does not once that is over.
  Intruder("CollisionPredict", {0, 3, 0});
  engine::Entity* blinking = Intruder("Player", {0, 4, 0});
  auto* model = blinking->AddComponent<game::PlaneBehavioralModel>();
  Frames(1);
  model->invulnerable = true;
  Seconds(0.2);
  EXPECT_TRUE(tower->firstReaction);
  engine->DestroyImmediate(blinking);
  Intruder("AIPlane", {-1.5f, 3, 0});
  Frames(3);
  EXPECT_FALSE(tower->firstReaction);
  EXPECT_EQ(game::Game::collapsedStructures, 1);
  EXPECT_EQ(game::Game::stats.collapsedStructures, 1);
  EXPECT_EQ(Sounds("reactiveObjBreak"), 1);
  for (const char* n : {"Base", "Middle", "Top"}) {
    EXPECT_TRUE(Piece(n)->independent) << n;
    EXPECT_FALSE(Piece(n)->rb->isKinematic()) << n;
  }
  // Its own volume went with the first hit, as designed.
  EXPECT_FALSE(tower->entity().GetComponent<engine::BoxCollider>()->enabled());
  // The push points from the intruder towards the structure.
  ExpectVec(tower->vec, glm::normalize(glm::vec3(1.5f, -3, 0)));
  tower->entity().GetComponent<engine::BoxCollider>()->SetEnabled(true);
  Intruder("Player", {1.5f, 3, 0});
  Seconds(1);
  EXPECT_EQ(game::Game::collapsedStructures, 1);
  EXPECT_EQ(Sounds("reactiveObjBreak"), 1);
  EXPECT_GT(Named("Top")->transform().position().x, topWas.x);  // the push from the left
}

TEST_F(StructureTest, AnIntruderAtTheStructuresOwnOriginPushesNothingAndBreaksNothing) {
  Intruder("AIPlane", {0, 0, 0});
  Frames(3);
  ASSERT_FALSE(tower->firstReaction);
  EXPECT_EQ(tower->vec, glm::vec3(0.0f));
  Seconds(1);
  for (const char* n : {"Base", "Middle", "Top"}) {
    const glm::vec3 p = Named(n)->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << n;
    EXPECT_NEAR(p.x, 0, 0.05) << n;  // it only settles
  }
}

TEST_F(StructureTest, ASolidBodyFallingOnAStructureCollapsesItTowardsWhereItStruck) {
  // A solid wrapper of its own: the tower's trigger made solid.
  tower->entity().GetComponent<engine::BoxCollider>()->isTrigger = false;
  Frames(2);
  engine::Entity* rock = engine->CreateEntity("Rock");
  rock->SetActive(false);
  rock->transform().SetPosition({1, 9, 0});
  rock->AddComponent<engine::Rigidbody>()->SetMass(5);
  rock->AddComponent<engine::SphereCollider>();
  rock->SetActive(true);
  Seconds(1.5);
  ASSERT_FALSE(tower->firstReaction);
  EXPECT_LT(tower->vec.y, -0.5f);  // struck from above
  EXPECT_EQ(game::Game::collapsedStructures, 1);
}

TEST_F(WorldTest, AStructureWithoutUsablePiecesFailsAtLoad) {
  const std::string scene = R"({ "entities": [ { "id": "s", "components": [
      { "type": "ReactiveWorldObjWrapper", "reactiveWorldObjParts": [@PARTS@] } ],
    "children": [ { "id": "p", "components": [ { "type": "ReactiveWorldObjPart" } @PIECE@ ] } ] } ] })";
  auto with = [&](const std::string& parts, const std::string& piece) {
    std::string s = scene;
    s.replace(s.find("@PARTS@"), 7, parts);
    s.replace(s.find("@PIECE@"), 7, piece);
    return LoadError(s);
  };
  const std::string part = "\"#p/ReactiveWorldObjPart\"";
  const std::string body = R"(, { "type": "Rigidbody", "mass": 3, "isKinematic": true })";
  const std::string volume = R"(, { "type": "BoxCollider" })";
  EXPECT_EQ(with(part, body + volume), "");
  const struct {
    std::string parts, piece;
    const char* message;
  } cases[] = {
      {"", body + volume, "reactiveWorldObjParts must list at least one piece"},
      {part, body, "reactiveWorldObjParts[0] ('Entity') needs a volume"},
      {part, volume, "reactiveWorldObjParts[0] ('Entity') needs a body of mass > 0"},
  };
  for (const auto& c : cases) {
    const std::string error = with(c.parts, c.piece);
    EXPECT_NE(error.find(std::string("bad.json: /entities/0/components/0: ReactiveWorldObjWrapper: ") + c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace worldtest
