/*
 * Checks how EnableBy switches its entity on or off. A condition picks a value from the static
 * Game state, the value is tested against a range, and an optional random draw can still change
 * the outcome. The tests build the component from JSON fields and call EnableDisableBy directly,
 * with no frames run in between.
 */
#include "game/behaviours/EnableBy.h"

#include "game/progress/Game.h"
#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;

class EnableByTest : public BehaviourFixture {
 protected:
  // Game's fields are statics and outlive the engine, so values left by one test would otherwise
  // reach the next.
  void TearDown() override {
    game::Game::playerAlive = false;
    game::Game::kills = 0;
    game::Game::level = 1;
  }
  // The fields are pasted in after a comma, so the string must hold at least one JSON member.
  game::EnableBy* Make(const std::string& fields) {
    return Spawn(R"({ "components": [ { "type": "EnableBy", )" + fields + " } ] }")->GetComponent<game::EnableBy>();
  }
};

TEST_F(EnableByTest, ConditionTable) {
  struct Case {
    const char* fields;
    bool alive;
    int kills;
    int level;
    bool active;
  };
  // Both ends of the range count: with 5 to 10, kills of 4 and 11 fail while 5 and 10 pass. A dead
  // player replaces the value instead of forcing the entity off, which is why 0 to 0 passes
  // despite 7 kills.
  const Case cases[] = {
      {R"("condition": "Kills", "minValue": 5, "maxValue": 10)", true, 4, 1, false},
      {R"("condition": "Kills", "minValue": 5, "maxValue": 10)", true, 5, 1, true},
      {R"("condition": "Kills", "minValue": 5, "maxValue": 10)", true, 10, 1, true},
      {R"("condition": "Kills", "minValue": 5, "maxValue": 10)", true, 11, 1, false},
      {R"("condition": "Kills", "minValue": 5, "maxValue": 10)", false, 7, 1, false},  // dead: value 0
      {R"("condition": "Kills", "minValue": 0, "maxValue": 0)", false, 7, 1, true},
      {R"("condition": "Level", "minValue": 2, "maxValue": 6)", true, 0, 1, false},
      {R"("condition": "Level", "minValue": 2, "maxValue": 6)", true, 0, 3, true},
      {R"("condition": "Level", "minValue": 2, "maxValue": 6)", false, 0, 3, false},  // dead: value 1
      {R"("condition": "Score", "minValue": 0, "maxValue": 0)", true, 9, 4, true},    // no score: always 0
      {R"("condition": "Score", "minValue": 1, "maxValue": 5)", true, 9, 4, false},
      {R"("condition": "AlwaysEnable")", false, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fields << " alive " << c.alive << " kills " << c.kills << " level " << c.level);
    game::Game::playerAlive = c.alive;
    game::Game::kills = c.kills;
    game::Game::level = c.level;
    auto* e = Make(c.fields);
    // Starting from the opposite state makes a call that does nothing fail the row.
    e->entity().SetActive(!c.active);
    e->EnableDisableBy();
    EXPECT_EQ(e->entity().activeSelf(), c.active);
  }
  game::Game::playerAlive = true;
  game::Game::kills = 6;
  auto* k = Make(R"("condition": "Kills", "minValue": 5, "maxValue": 10)");
  k->EnableDisableBy();
  EXPECT_EQ(k->kills, 6);  // the tested value is kept
}

TEST_F(EnableByTest, ChanceIsOneInProbabilityPlusOneOrTheRestWhenInverted) {
  struct Case {
    const char* fields;
    double expected;
  };
  // A probability of 3 gives 1 / (3 + 1) = 0.25, and inverting it leaves the other 0.75.
  const Case cases[] = {
      {R"("condition": "AlwaysEnable", "useProbability": true, "probability": 3)", 0.25},
      {R"("condition": "AlwaysEnable", "useProbability": true, "probability": 3, "inverted": true)", 0.75},
      {R"("condition": "AlwaysEnable", "useProbability": true, "probability": 1)", 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    auto* e = Make(c.fields);
    int on = 0;
    const int n = 4000;
    for (int k = 0; k < n; ++k) {
      e->EnableDisableBy();
      on += e->entity().activeSelf() ? 1 : 0;
    }
    // Over 4000 draws the standard error is at most sqrt(0.25 / 4000), about 0.008, so the
    // tolerance is more than three of them wide.
    EXPECT_NEAR(static_cast<double>(on) / n, c.expected, 0.03);
  }
}

TEST_F(EnableByTest, TheChanceIsDrawnAlsoWhenTheConditionFails) {
  // Two identical runs, one whose condition fails: the random stream must move alike.
  game::Game::playerAlive = true;
  game::Game::level = 1;
  // Level 1 lies outside 4 to 6, so the condition fails on each of the ten calls.
  auto* failing = Make(R"("condition": "Level", "minValue": 4, "maxValue": 6, "useProbability": true, "probability": 5)");
  for (int k = 0; k < 10; ++k) failing->EnableDisableBy();
  // The next number drawn shows how far the ten calls moved the stream.
  const uint32_t after = engine->random().NextU32();
  // The comparison relies on a new engine starting its random stream from the same point as the
  // first one.
  SetUp();
  auto* plain = Make(R"("condition": "AlwaysEnable", "useProbability": true, "probability": 5)");
  for (int k = 0; k < 10; ++k) plain->EnableDisableBy();
  EXPECT_EQ(engine->random().NextU32(), after);
}

// The error comes out while the scene text is being built, so Make throws before there is a
// component to return.
TEST_F(EnableByTest, ProbabilityOutsideItsRangeFailsAtLoad) {
  EXPECT_THROW(Make(R"("useProbability": true, "probability": 0)"), engine::LoadError);
  EXPECT_THROW(Make(R"("condition": "Sometimes")"), engine::LoadError);
}

}  // namespace
