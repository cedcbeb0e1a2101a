// The player's plane in the small player-side scene: the new game's plane and
// its descent, the respawn, the catalogue fallback, the puff that must not go
// down with its plane.
#include "game/flight/PlayerPlane.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Template.h"
#include "game/pool/PlaneSmokeSource.h"
#include "game/progress/PlaneDefinitions.h"
#include "tests/support/PlayerSideFixture.h"

namespace game {
namespace {

class PlayerPlaneTest : public testsupport::PlayerSideTest {
 protected:
  // A new game whose plane comes down 30 units onto the birthplace (y 30).
  void StartDescending(const std::string& plane = "flight_plane", uint64_t seed = 1) {
    Start(plane, seed, [this] { gm->playerPlane->descentElevation = 30; });
  }
  PlayerPlane& playerPlane() const { return *gm->playerPlane.Get(); }
  int planesUnderThePlayer() const {
    return static_cast<int>(gm->playerInput->entity().GetComponentsInChildren<FlightModel>().size());
  }
};

TEST_F(PlayerPlaneTest, ANewGameStartsOnOneOfTheFourHeadingsDrawnFromTheSeed) {
  std::set<float> headings;
  for (uint64_t seed = 1; seed <= 24 && headings.size() < 4; ++seed) {
    Start("weapons_plane", seed);
    headings.insert(plane()->turn);
  }
  EXPECT_EQ(headings, (std::set<float>{0, 90, 180, 270}));
  Start("weapons_plane", 5);
  const float first = plane()->turn;
  Start("weapons_plane", 5);
  EXPECT_EQ(plane()->turn, first);
}

TEST_F(PlayerPlaneTest, TheNewPlaneDescendsOntoTheBirthplaceAndTheDescentEnds) {
  StartDescending();
  EXPECT_EQ(playerPlane().initialPosition, glm::vec3(0, 30, 0));
  EXPECT_EQ(plane()->entity().tag, "Player");
  EXPECT_EQ(plane()->entity().parent(), &playerPlane().entity());
  EXPECT_GT(plane()->GetPosition().y, 59);  // 30 above, less the first frame's step
  EXPECT_TRUE(playerPlane().descending());
  const glm::vec3 start = plane()->GetPosition();
  float lastHeight = start.y;
  double landedAt = -1;
  while (engine->time().time < 15 && landedAt < 0) {
    engine->Frame();
    const float y = plane()->GetPosition().y;
    ASSERT_LE(y, lastHeight);  // only ever down, never below the flight level
    ASSERT_GE(y, 30);
    lastHeight = y;
    if (!playerPlane().descending()) landedAt = engine->time().time;
  }
  ASSERT_GT(landedAt, 0) << "still descending at y " << plane()->GetPosition().y;
  EXPECT_LT(landedAt, 10);
  EXPECT_EQ(plane()->GetPosition().y, 30.0f);  // exactly at the flight level
  const glm::vec3 landed = plane()->GetPosition();
  EXPECT_GT(glm::length(glm::vec2(landed.x - start.x, landed.z - start.z)), 100);  // flew in meanwhile
  Seconds(0.5);
  EXPECT_EQ(plane()->GetPosition().y, 30.0f);
}

TEST_F(PlayerPlaneTest, DestroyingTheModelOrReplacingItEndsItsDescent) {
  StartDescending();
  Seconds(1);
  ASSERT_TRUE(playerPlane().descending());
  engine::Handle<engine::Entity> old = playerPlane().model;
  playerPlane().DestroyModel();
  EXPECT_FALSE(old);  // at once, not at the end of the frame
  EXPECT_FALSE(playerPlane().descending());
  EXPECT_EQ(planesUnderThePlayer(), 0);
  engine->Frame();

  // A respawn while a new game's plane is still coming down.
  StartDescending();
  Seconds(1);
  gm->lastPlayerAlivePosition = {40, 55, -70};
  gm->GameBegin(false);
  EXPECT_FALSE(playerPlane().descending());
  Seconds(1);
  EXPECT_EQ(plane()->GetPosition().y, 55.0f);
}

TEST_F(PlayerPlaneTest, ARespawnStartsWhereTheLastPlaneWasAliveWithItsHeading) {
  Start("flight_plane");
  gm->lastPlayerAlivePosition = {40, 55, -70};
  gm->lastPlayerAliveTurn = 135;
  gm->GameBegin(false);
  EXPECT_EQ(planesUnderThePlayer(), 1);  // the old plane is gone before the new one is looked for
  EXPECT_EQ(plane()->GetPosition(), glm::vec3(40, 55, -70));
  EXPECT_EQ(plane()->turn, 135);
  EXPECT_FALSE(playerPlane().descending());
  const glm::vec3 start = plane()->GetPosition();
  Seconds(1);
  const glm::vec3 moved = plane()->GetPosition() - start;
  EXPECT_EQ(moved.y, 0);  // keeps its height
  // Heading 135 travels towards -x and +z.
  EXPECT_LT(moved.x, -10);
  EXPECT_GT(moved.z, 10);
}

TEST_F(PlayerPlaneTest, AManoeuvrePuffGoesBackToThePoolBeforeItsPlaneIsDestroyed) {
  Start("flight_plane");
  engine::Entity* target = PlaceTarget(0, {0, 30, -60});
  engine->Frame();  // its first frame clears the latches
  // Both kinds of plane find the game manager, and with it the pool, above them.
  plane()->FlightControlBoost();
  target->GetComponent<FlightModel>()->FlightControlBoost();
  engine->Frame();
  ASSERT_EQ(SmokeInPlay(), 2);
  engine::Handle<PlaneSmokeSource> puff = plane()->invokedPlaneSmokeSource;
  ASSERT_TRUE(puff);
  EXPECT_TRUE(puff->transform().IsChildOf(&plane()->transform()));
  playerPlane().DestroyModel();
  ASSERT_TRUE(puff);  // not destroyed with the plane
  EXPECT_EQ(puff->entity().parent(), &pool->entity());
  EXPECT_EQ(SmokeInPlay(), 1);
  Seconds(0.3);  // the puff's own routine ended with it
  EXPECT_EQ(SmokeInPlay(), 0);
  EXPECT_TRUE(puff);
}

TEST_F(PlayerPlaneTest, AnUnknownStoredPlaneFliesTheDefaultElseTheFirstAndTheStoreKeepsIt) {
  struct Case {
    const char* stored;  // "" for none stored
    bool catalogueHasDefault;
    const char* flies;
    bool message;
  };
  const Case cases[] = {
      {"weapons_plane_double", false, "weapons_plane_double", false},
      {"plane_99_gone", true, "plane_01_kestrel", true},
      {"plane_99_gone", false, "weapons_plane", true},
      {"", false, "weapons_plane", true},  // the default id itself, in a catalogue without it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("stored \"") + c.stored + (c.catalogueHasDefault ? "\", with the default" : "\""));
    testing::internal::CaptureStderr();
    Start(c.stored, 1, [&] {
      if (!c.catalogueHasDefault) return;
      Plane p;
      p.readableName = "Kestrel";
      p.model.name = "plane_01_kestrel";
      p.model.ptr = engine->assets().Get<engine::Template>("plane_01_kestrel");
      engine->FindComponent<PlaneDefinitions>()->planes.push_back(p);
    });
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(plane(), nullptr);
    EXPECT_EQ(plane()->entity().name, c.flies);
    EXPECT_EQ(store->GetString(Game::selectedPlaneKey, "(none)"), *c.stored ? c.stored : "(none)");
    EXPECT_EQ(err.find("is not in the catalogue") != std::string::npos, c.message) << err;
    // Said once, not at every life.
    gm->GameBegin(false);
    EXPECT_EQ(plane()->entity().name, c.flies);
  }
}

TEST_F(PlayerPlaneTest, ABadDescentOrNoBirthplaceFailsAtLoad) {
  Start();
  struct Case {
    const char* fields;
    const char* expected;
  };
  const Case cases[] = {
      {R"("modelBirthplace": "#b", "descentSpeed": 0)", "descentSpeed must be greater than 0"},
      {R"("descentSpeed": 1)", "modelBirthplace must name the entity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const std::string m = testsupport::SceneLoadError(
        *engine,
        std::string(R"({ "entities": [ { "id": "b" }, { "components": [ { "type": "PlayerPlane", )") + c.fields +
            " } ] } ] }",
        "plane.json");
    EXPECT_NE(m.find(std::string("plane.json: /entities/1/components/0: PlayerPlane: ") + c.expected),
              std::string::npos)
        << m;
  }
}

}  // namespace
}  // namespace game
