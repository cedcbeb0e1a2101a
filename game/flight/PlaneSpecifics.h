// The per-plane tuning record on the root of every plane template, the
// player's and the AI's: its engine clip, where its bullets appear, its hit
// points and the values that only matter as an AI or as the player's plane.
#pragma once

#include "engine/core/Component.h"
#include "game/sound/PlaneEngineSound.h"

namespace engine {
class Registry;
}

namespace game {

class PlaneSpecifics : public engine::Component {
 public:
  enum class OpponentAttackMode { none = 0, missile = 1, cannon = 2 };

  PlaneEngineSound::planeEngineSoundId engineSound = PlaneEngineSound::planeEngineSoundId::propeller;
  float cannonForwardPlacement = 0;  // units ahead of the plane where its bullets appear; beyond its own volume
  bool cruiseSeekingPlayerPlane = false;
  OpponentAttackMode opponentAttackMode = OpponentAttackMode::none;
  float opponentMissileFrequency = 0;
  bool opponentMissileTwins = false;
  float opponentBulletFrequency = 0;
  int hitpoints = 0;                      // >= 1, checked when the template loads
  int parachuteDrop = 0;                  // 0..3, checked when the template loads
  float directionViewportShiftRatio = 0;  // camera look-ahead, world units
  float playerBulletFrequency = 0;        // seconds between the player's shots; > 0
  float bulletSpeedAddend = 0;            // units per second added to the player's bullets
  bool doubleCannon = false;
  float doubleCannonSpacing = 20;  // sideways distance of each gun from the plane's axis

  static void Register(engine::Registry& registry);
};

}  // namespace game
