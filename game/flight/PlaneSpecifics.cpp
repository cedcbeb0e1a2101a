/*
 * Makes a plane's tuning values loadable by name and rejects settings that the flight and combat
 * code could not work with. The attack mode's names are registered first, then the fields, then a
 * validator that stops at the first bad value and returns a message quoting it.
 */
#include "game/flight/PlaneSpecifics.h"

#include <string>

#include "engine/core/Registry.h"

namespace game {

void PlaneSpecifics::Register(engine::Registry& r) {
  // These strings are the spellings by which data selects an attack mode, so they must change
  // together with that data.
  r.RegisterEnum<OpponentAttackMode>("PlaneSpecifics.OpponentAttackMode",
                                     {{"none", OpponentAttackMode::none},
                                      {"missile", OpponentAttackMode::missile},
                                      {"cannon", OpponentAttackMode::cannon}});
  r.Register<PlaneSpecifics>("PlaneSpecifics")
      .Field("engineSound", &PlaneSpecifics::engineSound)
      .Field("cannonForwardPlacement", &PlaneSpecifics::cannonForwardPlacement)
      .Field("cruiseSeekingPlayerPlane", &PlaneSpecifics::cruiseSeekingPlayerPlane)
      .Field("opponentAttackMode", &PlaneSpecifics::opponentAttackMode)
      .Field("opponentMissileFrequency", &PlaneSpecifics::opponentMissileFrequency)
      .Field("opponentMissileTwins", &PlaneSpecifics::opponentMissileTwins)
      .Field("opponentBulletFrequency", &PlaneSpecifics::opponentBulletFrequency)
      .Field("hitpoints", &PlaneSpecifics::hitpoints)
      .Field("parachuteDrop", &PlaneSpecifics::parachuteDrop)
      .Field("directionViewportShiftRatio", &PlaneSpecifics::directionViewportShiftRatio)
      .Field("playerBulletFrequency", &PlaneSpecifics::playerBulletFrequency)
      .Field("bulletSpeedAddend", &PlaneSpecifics::bulletSpeedAddend)
      .Field("doubleCannon", &PlaneSpecifics::doubleCannon)
      .Field("doubleCannonSpacing", &PlaneSpecifics::doubleCannonSpacing)
      .Validate([](PlaneSpecifics& s) -> std::string {
        // The damage model divides by it: 10 / 0 tenths lost would be infinite.
        if (s.hitpoints < 1) return "hitpoints must be at least 1, is " + std::to_string(s.hitpoints);
        // Both ends are allowed: 0 and 3 pass, while -1 and 4 are refused.
        if (s.parachuteDrop < 0 || s.parachuteDrop > 3)
          return "parachuteDrop must be 0..3, is " + std::to_string(s.parachuteDrop);
        // A period of 0 would fire every frame, as fast as the frame rate allows.
        // Behind the plane's own position would put its bullets inside or behind it.
        if (!(s.cannonForwardPlacement >= 0))
          return "cannonForwardPlacement must be 0 or more, is " + std::to_string(s.cannonForwardPlacement);
        // As an AI opponent it fires at its attack mode's period; 0 would fire every frame.
        if (s.opponentAttackMode == OpponentAttackMode::cannon && !(s.opponentBulletFrequency > 0))
          return "opponentBulletFrequency must be greater than 0 (seconds between shots) for opponentAttackMode "
                 "cannon, is " + std::to_string(s.opponentBulletFrequency);
        // Checked only for the mode that uses it: a period of 0 passes with mode none or cannon
        // but fails with missile. The negated comparison also refuses a NaN, which a plain test
        // for 0 or less would let through.
        if (s.opponentAttackMode == OpponentAttackMode::missile && !(s.opponentMissileFrequency > 0))
          return "opponentMissileFrequency must be greater than 0 (seconds between launches) for opponentAttackMode "
                 "missile, is " + std::to_string(s.opponentMissileFrequency);
        // Unlike the two opponent periods, this one is required whatever the attack mode, so a
        // plane set up purely as an opponent needs a positive value too.
        if (!(s.playerBulletFrequency > 0))
          return "playerBulletFrequency must be greater than 0 (seconds between shots), is " +
                 std::to_string(s.playerBulletFrequency);
        // Reached only when each check above has passed; the empty message means there is nothing
        // to report.
        return "";
      });
}

}  // namespace game
