/*
 * Searches for the player's plane until one is found, then on each late update builds a world
 * target from the stored offset, the plane's position and the outside shift, and moves there by
 * the chosen mode. Losing the plane empties the handle and starts the search again, while the
 * offset from the first search is kept. The boost mode only changes the speed and then shares the
 * Lerp step.
 */
#include "game/camera/FollowPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlayerPlane.h"

namespace game {

void FollowPlayer::Register(engine::Registry& r) {
  r.Register<FollowPlayer>("FollowPlayer")
      .Field("followMovement", &FollowPlayer::followMovement)
      .Field("ignoreAxisY", &FollowPlayer::ignoreAxisY)
      .Field("lerpSpeed", &FollowPlayer::lerpSpeed)
      .Validate([](FollowPlayer& f) -> std::string {
        if (!(std::isfinite(f.lerpSpeed) && f.lerpSpeed >= 0)) return "lerpSpeed must be finite and >= 0";
        const bool lerp = f.followMovement == DataTypes::FollowMovement::Lerp ||
                          f.followMovement == DataTypes::FollowMovement::LerpAffectedByPlayerBoost;
        const engine::Transform* parent = f.transform().parent();
        // An exact comparison with the identity matrix: only then are local and world positions
        // the same numbers.
        if (lerp && parent && parent->localToWorldMatrix() != glm::mat4(1.0f))
          return "a Lerp followMovement moves the local position towards a world target: put it at the top of "
                 "the hierarchy or under a parent without position, rotation or scale";
        return "";
      });
}

void FollowPlayer::OnCreate() { lerpSpeedCurrent = lerpSpeed; }

void FollowPlayer::Init() {
  // A "Player" tag on anything but a plane model below the player plane (a
  // stray part, a designer's marker) is not the player.
  tagged_.clear();
  engine().FindAllWithTag("Player", tagged_);
  const PlayerPlane* playerPlane = nullptr;
  engine::Entity* found = nullptr;
  for (engine::Entity* e : tagged_) {
    const engine::Entity* parent = e->parent();
    playerPlane = parent ? parent->GetComponent<PlayerPlane>() : nullptr;
    if (playerPlane) {
      found = e;
      break;
    }
  }
  // Stored even when null, so a failed search leaves no old plane behind.
  playerGameObject = found;
  if (!found) return;
  playerPlaneInitialPosition = playerPlane->initialPosition;
  playerFlightModel = found->GetComponent<FlightModel>();
  // A later search, after a respawn, must not measure again: the entity has moved since, and its
  // lag would become part of the offset.
  if (!relPositionSet) {
    relPosition = transform().localPosition() - playerPlaneInitialPosition;
    relPositionSet = true;
  }
}

void FollowPlayer::OnLateUpdate() {
  const engine::Entity* player = playerGameObject.Get();
  if (!player) {
    // The frame that finds the player does not move the entity; following starts with the next
    // late update, or at once if Init was called from outside before it.
    Init();
    return;
  }
  playerGameObjectPosition = player->transform().position();
  if (ignoreAxisY) playerGameObjectPosition.y = playerPlaneInitialPosition.y;
  const glm::vec3 target = relPosition + playerGameObjectPosition + positionShift;

  engine::Transform& t = transform();
  const engine::Time& time = engine().time();
  switch (followMovement) {
    case DataTypes::FollowMovement::Transform:
      t.SetPosition(target);
      return;
    case DataTypes::FollowMovement::LerpAffectedByPlayerBoost: {
      const FlightModel* fm = playerFlightModel.Get();
      if (fm && fm->boost) {
        // The divider climbs from 1 to 4 in 0.6 s of boost and takes 3 s to fall back. A lerpSpeed
        // of 8 thus drops to 2 at full boost, and the entity trails further behind.
        if (lerpSpeedCurentDivider < lerpSpeedDivider)
          lerpSpeedCurentDivider =
              std::min(lerpSpeedCurentDivider + lerpSpeedAttack * time.smoothDeltaTime, lerpSpeedDivider);
      } else if (lerpSpeedCurentDivider > 1) {
        // The floor of 1 keeps the division below from exceeding lerpSpeed or meeting zero.
        lerpSpeedCurentDivider = std::max(lerpSpeedCurentDivider - lerpSpeedRelease * time.smoothDeltaTime, 1.0f);
      }
      lerpSpeedCurrent = lerpSpeed / lerpSpeedCurentDivider;
      [[fallthrough]];
    }
    case DataTypes::FollowMovement::Lerp: {
      const float k = std::clamp(lerpSpeedCurrent * time.smoothDeltaTime, 0.0f, 1.0f);
      // Moves by the share k of the remaining gap; k is held to 0..1, so a slow frame cannot
      // overshoot.
      t.SetLocalPosition(t.localPosition() + (target - t.localPosition()) * k);
      return;
    }
    case DataTypes::FollowMovement::SmoothDamp: {
      // One critically damped step that starts from rest every frame: the
      // share of the gap left is (1 + x) / (1 + x + 0.48 x^2 + 0.235 x^3).
      const float x = 2.0f * time.deltaTime / smoothTime;
      // A frame of 0.015 s gives x = 1 and leaves 2 / 2.715, about 74% of the gap; 0.03 s gives x
      // = 2 and leaves about 44%. At zero time the share is 1 and nothing moves.
      const float left = (1 + x) / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
      t.SetPosition(target + (t.position() - target) * left);
      return;
    }
  }
}

}  // namespace game
