/*
 * Drives the arrows that point the player at opponents, from an opponent's sign-in through
 * following and hiding to its sign-out. The scene is built as JSON text and then steered by hand:
 * a test signs opponents in, moves their locators, runs frames and reads the arrow animator's
 * state, the rangefinder sprite and the sounds played. Following happens in frames, so a moved
 * locator needs a frame before direction, scale or visibility can be read. The static playerAlive
 * flag is set anew before each scene is spawned. The last test covers the separate hit point bar.
 */
#include "game/gui/game/DirectionIndicator.h"

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ai/AIPlane.h"
#include "game/gui/game/AIPlaneStatusIndicator.h"
#include "game/gui/game/DirectionIndicatorSystem.h"
#include "tests/game/gui/game/GuiFixture.h"
#include "tests/support/GlmExpect.h"

namespace {

using guitest::GuiFixture;
using Instance = game::AIPlane::AIPlaneInstance;

// Two indicators below the player's locator (an arrow child carrying the
// animator, a rangefinder sprite), a scene manager reaching a sound manager
// and the player's plane (close range 40), and stub opponents: AI plane slots
// that are never created, each with a locator the test moves.
std::string Scene(int indicators = 2) {
  // The first indicator adds no separator and later ones put a comma in front, so Scene(0) gives
  // an empty list and an empty children array that still parse. Each arrow sits at local z -30 and
  // each range sprite at -34, which is where the position checks get their 30.
  std::string list, children;
  for (int k = 0; k < indicators; ++k) {
    const std::string n = std::to_string(k);
    list += (k ? ", " : "") + std::string("\"#ind") + n + "/DirectionIndicator\"";
    children += (k ? ", " : "") + std::string(R"({ "id": "ind)") + n + R"(", "name": "Indicator )" + n + R"(",
        "components": [ { "type": "DirectionIndicator", "arrowAnimator": "#arrow)" + n + R"(/Animator",
                          "rangefinderRenderer": "#range)" + n + R"(/SpriteRenderer" } ],
        "children": [
          { "id": "arrow)" + n + R"(", "name": "Arrow )" + n + R"(", "position": [0, 0, -30],
            "components": [ { "type": "Animator", "states": [ { "name": "DirectionIndicatorArrowActivate" },
              { "name": "DirectionIndicatorArrowDeactivate" }, { "name": "DirectionIndicatorArrowDeactivateInstant" },
              { "name": "DirectionIndicatorArrowShow" }, { "name": "DirectionIndicatorArrowHide" } ] } ] },
          { "id": "range)" + n + R"(", "name": "Range )" + n + R"(", "position": [0, 0, -34],
            "components": [ { "type": "SpriteRenderer" } ] } ] })";
  }
  // Slot 1 is the boss, slots 0 and 3 are ordinary enemies, and slot 2 has the kind that gets no
  // indicator. The locators start at z 500, well outside the hiding distance of 150, so an
  // opponent left in place has its arrow shown.
  std::string opponents;
  const char* kinds[] = {"enemyAIPlane", "bossAIPlane", "AIPlane", "enemyAIPlane"};
  for (int k = 0; k < 4; ++k) {
    const std::string n = std::to_string(k);
    opponents += std::string(R"(, { "name": "Opponent )") + n + R"(", "components": [ { "type": "AIPlane",
        "aiPlaneInstance": ")" + kinds[k] + R"(", "locator": "#loc)" + n + R"(" } ],
        "children": [ { "id": "loc)" + n + R"(", "name": "Locator )" + n + R"(", "position": [0, 0, 500] } ] })";
  }
  // The result is a comma-separated run of entities without the enclosing array: each opponent
  // brings its own leading comma, and the refusal test adds the array itself. That test also
  // searches this text for exact fragments, so a change of spacing or wording here may have to be
  // matched in its cases.
  return R"({ "id": "scene_manager", "name": "Scene Manager",
      "components": [ { "type": "SceneManagerGame", "soundManager": "#sound/SoundManager", "gameManager": "#gm/GameManager" } ] },
    { "id": "sound", "name": "Sound Manager", "components": [ { "type": "SoundManager" } ] },
    { "id": "gm", "name": "Game Manager", "components": [ { "type": "GameManager", "playerPlane": "#pp/PlayerPlane" } ] },
    { "id": "pp", "name": "Player Plane", "components": [ { "type": "PlayerPlane", "aiPlaneCloseMaxDistance": 40, "modelBirthplace": "#pp", "descentSpeed": 1 } ] },
    { "id": "locator", "name": "Player Locator", "components": [ { "type": "PlayerLocator" } ],
      "children": [ { "name": "Indicators", "components": [ { "type": "DirectionIndicatorSystem",
          "sceneManagerGame": "#scene_manager/SceneManagerGame", "playerLocator": "#locator/PlayerLocator",
          "hideIfOpponentCloserThan": 150, "maxRangeFinderScale": 3, "dirIndicator": [)" +
         list + R"(] } ], "children": [)" + children + "] } ] }" + opponents;
}

class DirectionIndicatorTest : public GuiFixture {
 protected:
  // One test sets playerAlive to false and the flag is static, so it is set again before the scene
  // is spawned. The pointers taken here belong to the scene just made; a test that calls TearDown
  // and SetUp again gets fresh ones and must not keep older copies.
  void SetUp() override {
    GuiFixture::SetUp();
    game::Game::playerAlive = true;
    Spawn(Scene());
    system = &Find<game::DirectionIndicatorSystem>("Indicators");
    for (int k = 0; k < 4; ++k) opponent[k] = &Find<game::AIPlane>("Opponent " + std::to_string(k));
    engine->Frame();  // the indicators start free
  }
  game::DirectionIndicator& Indicator(int k) { return *system->dirIndicator[static_cast<size_t>(k)].Get(); }
  std::string Arrow(int k) { return Find<engine::Animator>("Arrow " + std::to_string(k)).currentState(); }
  bool RangeShown(int k) { return Find<engine::SpriteRenderer>("Range " + std::to_string(k)).enabled(); }
  // Moves the locator child in world space, not the opponent itself. The indicator follows the
  // locator, so this is how a test sets the distance to the player's locator at the origin.
  void Place(int k, glm::vec3 p) { engine->Find("Locator " + std::to_string(k))->transform().SetPosition(p); }
  game::DirectionIndicatorSystem* system = nullptr;
  game::AIPlane* opponent[4] = {};
};

TEST_F(DirectionIndicatorTest, AnOpponentSignsInWithItsSoundAndItsArrowShowsAfterTheFirstFollowStep) {
  system->NewAIPlaneSignIn(*opponent[1]);  // the boss
  EXPECT_EQ(Played(), std::vector<std::string>{"indicatorBoss"});
  // No frame runs between the two sign-ins, so Played() still holds the boss's sound in front of
  // this one.
  system->NewAIPlaneSignIn(*opponent[0]);
  EXPECT_EQ(Played(), (std::vector<std::string>{"indicatorBoss", "indicator"}));
  EXPECT_TRUE(Indicator(0).active);
  EXPECT_EQ(Indicator(0).targetAIPlane.Get(), opponent[1]);
  EXPECT_EQ(Arrow(0), "DirectionIndicatorArrowDeactivateInstant");  // not yet pointing anywhere
  Seconds(0.2);
  EXPECT_EQ(Arrow(0), "DirectionIndicatorArrowActivate");
  EXPECT_TRUE(RangeShown(0));
  // The indicator looks from the opponent to the player: its arrow, behind it, points at the opponent.
  const glm::vec3 arrow = engine->Find("Arrow 0")->transform().position();
  // The opponent is at z 500 and the player at 0, so the indicator's local z axis points along
  // world -z and the arrow's local -30 comes out at +30, on the opponent's side.
  EXPECT_NEAR(arrow.z, 30, 1e-3);
  EXPECT_EQ(Trace()["hud"].is_null(), true);  // no interface in this scene
}

TEST_F(DirectionIndicatorTest, MoreOpponentsThanIndicatorsLeavesTheLatecomerWithout) {
  system->NewAIPlaneSignIn(*opponent[2]);  // a free-flying plane: never one
  EXPECT_FALSE(Indicator(0).active);
  system->NewAIPlaneSignIn(*opponent[0]);
  system->NewAIPlaneSignIn(*opponent[1]);
  // Both indicators are taken by now, so this sign-in gets none and is not remembered: when
  // opponent 0 leaves below, its indicator stays free until opponent 3 signs in again.
  system->NewAIPlaneSignIn(*opponent[3]);
  EXPECT_EQ(Indicator(0).targetAIPlane.Get(), opponent[0]);
  EXPECT_EQ(Indicator(1).targetAIPlane.Get(), opponent[1]);
  Seconds(0.2);
  system->DestroyedAIPlaneSignOut(*opponent[0], true, false);
  EXPECT_FALSE(Indicator(0).active);
  // The freed one waits for the next opponent to enter play.
  Seconds(0.2);
  EXPECT_FALSE(Indicator(0).active);
  system->NewAIPlaneSignIn(*opponent[3]);
  EXPECT_EQ(Indicator(0).targetAIPlane.Get(), opponent[3]);
}

TEST_F(DirectionIndicatorTest, LeavingPlaySoundsOnlyForACrashWhileShown) {
  struct Case {
    const char* name;
    bool instant, independent, closeFirst;
    const char* arrow;
    std::vector<std::string> sounds;
  };
  const Case cases[] = {
      {"shot down by the player", true, false, false, "DirectionIndicatorArrowDeactivateInstant", {}},
      {"crashed while shown", false, true, false, "DirectionIndicatorArrowDeactivate", {"indicatorDown"}},
      {"crashed while hidden (close)", false, true, true, "DirectionIndicatorArrowDeactivateInstant", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case keeps the arrow state and the sign-in of one case out of the next.
    TearDown();
    SetUp();
    system->NewAIPlaneSignIn(*opponent[0]);
    // At z 100 the opponent is nearer than 150, so the following frames hide the arrow; left at
    // 500 it stays shown.
    if (c.closeFirst) Place(0, {0, 0, 100});
    Seconds(0.2);
    EXPECT_EQ(Indicator(0).visible, !c.closeFirst);
    engine->Frame();
    // Instant picks the abrupt end of the arrow. Independent alone gives the animated end with its
    // sound, unless the arrow is already hidden, when it ends abruptly and silently too. The
    // sign-in's own sound has left Played() by now, which is why two cases can expect an empty
    // list.
    system->DestroyedAIPlaneSignOut(*opponent[0], c.instant, c.independent);
    EXPECT_EQ(Arrow(0), c.arrow);
    EXPECT_EQ(Played(), c.sounds);
    EXPECT_FALSE(RangeShown(0));
    EXPECT_EQ(Indicator(0).relativePosition, glm::vec3(0));
  }
}

TEST_F(DirectionIndicatorTest, CloseOpponentsHideTheirArrowAndTheRangefinderGrowsWithDistance) {
  system->NewAIPlaneSignIn(*opponent[0]);
  Seconds(0.2);
  struct Case {
    float z;
    bool visible;
    float scale;
  };
  // Close range 40, hidden nearer than 150, one scale unit per 100 beyond 40, at most 3.
  const Case cases[] = {{500, true, 3}, {290, true, 2.5f}, {150, true, 1.1f}, {149, false, 1.09f},
                        {30, false, 0},  {150, true, 1.1f}};
  // The scale is (distance - 40) / 100, held between 0 and 3: 290 gives 2.5, 500 would give 4.6
  // and is cut to 3, and 30 would be negative and becomes 0. The limit of 150 is itself still
  // visible, and at 149 the scale goes on being computed though the arrow is hidden. The steps
  // share one indicator, so the last also checks the way back into view.
  for (const Case& c : cases) {
    Place(0, {0, 0, c.z});
    engine->Frame();
    EXPECT_EQ(Indicator(0).visible, c.visible) << c.z;
    EXPECT_NEAR(engine->Find("Range 0")->transform().localScale().x, c.scale, 1e-4) << c.z;
  }
  // Coming back into view plays Show, not the Activate of a first appearance.
  EXPECT_EQ(Arrow(0), "DirectionIndicatorArrowShow");
}

TEST_F(DirectionIndicatorTest, OnTopOfTheOpponentTheArrowKeepsItsDirection) {
  system->NewAIPlaneSignIn(*opponent[0]);
  Place(0, {300, 0, 0});
  engine->Frame();
  const glm::quat before = Indicator(0).transform().rotation();
  // Both locators now coincide, so there is no direction to look along. The rotation gained at x
  // 300 has to be kept, which leaves the arrow at x 30.
  Place(0, {0, 0, 0});  // the player's locator is at the origin
  engine->Frame();
  testsupport::ExpectRotation(Indicator(0).transform().rotation(), before);
  EXPECT_GT(std::abs(glm::dot(before, glm::quat(1, 0, 0, 0))), 0);  // a real turn
  EXPECT_NEAR(engine->Find("Arrow 0")->transform().position().x, 30, 1e-3);
}

TEST_F(DirectionIndicatorTest, WhileThePlayerIsDeadIndicatorsStayHiddenAndSilent) {
  system->NewAIPlaneSignIn(*opponent[0]);
  Seconds(0.2);
  game::Game::playerAlive = false;
  system->HideAll();
  EXPECT_EQ(Arrow(0), "DirectionIndicatorArrowHide");
  // The second indicator is still taken while the player is dead, only without sound or arrow.
  // That is why ShowAll can show it after the respawn without another sign-in.
  system->NewAIPlaneSignIn(*opponent[1]);  // the boss comes while the player is dead
  EXPECT_TRUE(Played().empty());
  Seconds(0.5);
  EXPECT_FALSE(Indicator(0).visible);
  EXPECT_FALSE(Indicator(1).visible);
  EXPECT_FALSE(RangeShown(1));
  EXPECT_EQ(system->ShownCount(), 0);
  game::Game::playerAlive = true;  // the respawn
  system->ShowAll();
  EXPECT_TRUE(Indicator(0).visible);
  EXPECT_TRUE(Indicator(1).visible);
  EXPECT_EQ(Arrow(1), "DirectionIndicatorArrowShow");
  EXPECT_EQ(system->ShownCount(), 2);
}

TEST_F(DirectionIndicatorTest, BadIndicatorSystemsAreRefused) {
  struct Case {
    std::string from, to, expected;
  };
  const Case cases[] = {
      {R"("hideIfOpponentCloserThan": 150)", R"("hideIfOpponentCloserThan": -1)", "hideIfOpponentCloserThan must be"},
      {R"("maxRangeFinderScale": 3)", R"("maxRangeFinderScale": -0.5)", "maxRangeFinderScale must be"},
      {R"("arrowAnimator": "#arrow1/Animator",)", "", "dirIndicator/1 needs an arrowAnimator"},
      {R"("rangefinderRenderer": "#range0/SpriteRenderer")", R"("enabled": true)", "dirIndicator/0 needs a rangefinderRenderer"},
      {R"({ "name": "DirectionIndicatorArrowHide" })", R"({ "name": "Other" })",
       "arrowAnimator needs the state \"DirectionIndicatorArrowHide\""},
  };
  // Each case changes the first match of one fragment in an otherwise valid scene, so one rule is
  // broken at a time. A removed entry takes its comma along, so that the text still parses and
  // fails for the expected reason and not for its syntax.
  for (const Case& c : cases) {
    std::string text = "{ \"entities\": [" + Scene() + "] }";
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    const std::string error = testsupport::SceneLoadError(*engine, text, "test.json");
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find("test.json: /entities/"), std::string::npos) << error;
  }
  std::string none = "{ \"entities\": [" + Scene(0) + "] }";
  EXPECT_NE(testsupport::SceneLoadError(*engine, none, "test.json").find("dirIndicator needs at least 1"),
            std::string::npos);
}

TEST_F(DirectionIndicatorTest, AStatusBarShowsTheShareOfHitPointsLeft) {
  Spawn(R"({ "name": "Status", "components": [ { "type": "AIPlaneStatusIndicator", "hitpointBar": "#bar" } ],
             "children": [ { "id": "bar", "name": "Bar", "scale": [2, 0.2, 1] } ] })");
  auto& status = Find<game::AIPlaneStatusIndicator>("Status");
  const engine::Transform& bar = engine->Find("Bar")->transform();
  for (int none : {1, 0, -3}) {  // one hit point has no bar, nor has none
    status.Init(none);
    EXPECT_FALSE(status.visible) << none;
  }
  status.Hide();
  status.ShowHPValue(1);  // a hidden bar stays as it is
  EXPECT_EQ(bar.localScale().x, 2);
  status.Init(4);
  EXPECT_TRUE(status.visible);
  status.ShowHPValue(3);
  // Three of four hit points is 0.75 of the authored width 2, so 1.5: the share multiplies the
  // bar's own starting size, and only along x.
  EXPECT_NEAR(bar.localScale().x, 1.5f, 1e-6);
  EXPECT_EQ(bar.localScale().y, 0.2f);
}

}  // namespace
