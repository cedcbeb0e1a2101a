/*
 * Loads a one-entity scene for each row of a table, every scene holding a PlaneSpecifics with
 * different JSON fields, and checks that a bad value is refused at load with the expected reason.
 * A single engine serves the whole table, and ExpectLoad gets the JSON path of the component along
 * with the message to look for.
 */
#include "game/flight/PlaneSpecifics.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/RegisterGame.h"
#include "tests/support/TestSupport.h"

namespace game {
namespace {

TEST(PlaneSpecifics, ParachutesTheFiringPeriodsAndTheMuzzleAreCheckedAtLoad) {
  auto engine = testsupport::MakeEngine();
  // The scene text names its component by a type string, so the game's types must be registered
  // before the first load.
  RegisterComponents(engine->registry());
  struct Case {
    const char* fields;
    const char* expected;  // "" loads
  };
  // The limits are tried from both sides: 3 parachutes load while 4 and -1 do not, and 1 hit point
  // loads while 0 does not.
  const Case cases[] = {
      {R"("parachuteDrop": 3, "playerBulletFrequency": 0.08, "engineSound": "helicopter", "opponentAttackMode": "missile",
          "opponentMissileFrequency": 4)", ""},
      {R"("parachuteDrop": 4, "playerBulletFrequency": 0.1)", "parachuteDrop must be 0..3, is 4"},
      {R"("parachuteDrop": -1, "playerBulletFrequency": 0.1)", "parachuteDrop must be 0..3, is -1"},
      {R"("playerBulletFrequency": 0)", "playerBulletFrequency must be greater than 0"},
      {R"("playerBulletFrequency": 0.1, "engineSound": "rocket")", "expected a name of PlaneEngineSound.planeEngineSoundId"},
      // The damage model divides by the hit points.
      {R"("hitpoints": 0, "playerBulletFrequency": 0.1)", "hitpoints must be at least 1, is 0"},
      {R"("hitpoints": -2, "playerBulletFrequency": 0.1)", "hitpoints must be at least 1, is -2"},
      {R"("hitpoints": 1, "playerBulletFrequency": 0.1)", ""},
      // As an AI opponent: the period of its own attack mode only, and bullets that start ahead of it.
      {R"("playerBulletFrequency": 0.1, "opponentAttackMode": "missile")",
       "opponentMissileFrequency must be greater than 0 (seconds between launches) for opponentAttackMode missile, is 0"},
      {R"("playerBulletFrequency": 0.1, "opponentAttackMode": "cannon", "opponentBulletFrequency": -0.5)",
       "opponentBulletFrequency must be greater than 0 (seconds between shots) for opponentAttackMode cannon, is -0.5"},
      {R"("playerBulletFrequency": 0.1, "opponentAttackMode": "cannon", "opponentBulletFrequency": 0.3)", ""},
      {R"("playerBulletFrequency": 0.1, "opponentAttackMode": "none", "opponentBulletFrequency": 0)", ""},
      {R"("playerBulletFrequency": 0.1, "cannonForwardPlacement": -1)", "cannonForwardPlacement must be 0 or more, is -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // A row with its own hitpoints repeats the key after the 4 written here and relies on the
    // later value winning: the row with 0 expects "is 0".
    testsupport::ExpectLoad(
        *engine, std::string(R"({ "entities": [ { "components": [ { "type": "PlaneSpecifics", "hitpoints": 4, )") + c.fields + " } ] } ] }",
        "plane.json", "/entities/0/components/0", c.expected);
  }
}

}  // namespace
}  // namespace game
