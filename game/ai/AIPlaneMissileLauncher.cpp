/*
 * Each frame this compares the player's distance and angle, as the AIPlane on the same entity
 * holds them, with the launcher's own limits, and launches when the model's period has run out.
 * Init copies period and attack mode from the slot's current model, so it has to run again
 * whenever the model changes. LaunchMissile reads position and heading from the slot's flight
 * model and hands the shot to the shared MissileLauncher.
 */
#include "game/ai/AIPlaneMissileLauncher.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/ai/AIPlane.h"
#include "game/flight/FlightModel.h"
#include "game/flight/MissileLauncher.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerLocator.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"

namespace game {

void AIPlaneMissileLauncher::OnCreate() { aiPlane = entity().GetComponent<AIPlane>(); }

void AIPlaneMissileLauncher::Init() {
  const AIPlane* slot = aiPlane.Get();
  const PlaneSpecifics* s = slot ? slot->planeSpecifics.Get() : nullptr;
  // Without PlaneSpecifics the period is 0, but the next line disables the attack too, so that 0
  // never means a launch every frame.
  missileFrequency = s ? s->opponentMissileFrequency : 0;
  missileAttackEnabled = s && s->opponentAttackMode == PlaneSpecifics::OpponentAttackMode::missile;
}

void AIPlaneMissileLauncher::OnUpdate() {
  const AIPlane* slot = aiPlane.Get();
  if (!missileAttackEnabled || !Game::playerAlive || !slot || !slot->isPresent) return;
  // Negated so that a NaN distance counts as out of range.
  if (!(slot->playerPlaneDistance < autoFireMaxDistance)) {
    autofire = false;
    return;
  }
  autofire = slot->playerPlaneOrientationAngle < autoFireMaxAngle;
  const float now = static_cast<float>(engine().time().sceneTime);
  // With a period of 4 s and a launch at 10, the next one comes in the first frame after 14.
  if (autofire && now > lastMisileTime + missileFrequency) {
    // Stamped before the attempt, so a launch that fails still uses up the period instead of being
    // retried every frame.
    lastMisileTime = now;
    LaunchMissile();
  }
}

void AIPlaneMissileLauncher::LaunchMissile() {
  const AIPlane* slot = aiPlane.Get();
  const FlightModel* fm = slot ? slot->flightModel.Get() : nullptr;
  if (!fm) return;
  MissileLauncher* launcher = missileLauncher.Get();
  const GameManager* gm = slot->gameManager.Get();
  const Player* player = gm ? gm->player.Get() : nullptr;
  const PlayerLocator* locator = player ? player->playerLocator.Get() : nullptr;
  if (!launcher || !locator) return;
  const PlaneSpecifics* s = slot->planeSpecifics.Get();
  const bool twins = s && s->opponentMissileTwins;
  vec = fm->GetPosition();
  if (twins) {
    // vec2 is worked out while vec is still the plane's centre; in the other order the right
    // missile would be measured from the left one's place. With unit side vectors the two start 35
    // apart.
    vec2 = vec + fm->GetRightVector() * missileLauncherTwinSpacing;
    vec = vec + fm->GetLeftVector() * missileLauncherTwinSpacing;
  }
  // From the heading, not the plane's rotation with its bank taken out: at a
  // bank of 180 degrees (the boost roll passes there) that is a zero quaternion.
  firedMissileDirection = engine::Transform::QuatFromEuler(glm::vec3(0.0f, fm->GetCurrentTurn(), 0.0f));
  engine::Entity* owner = &fm->entity();
  engine::Entity* target = &locator->entity();
  if (!launcher->Fire(vec, firedMissileDirection, owner, target)) return;  // pool dry: no sound, no twin
  ++missilesFired_;
  if (SoundManager* sound = gm->soundManager.Get()) sound->Play(SoundManager::soundId::missileFire, 1);
  // The second missile needs its own success to be counted; the sound above is played once for the
  // pair.
  if (twins && launcher->Fire(vec2, firedMissileDirection, owner, target)) ++missilesFired_;
}

void AIPlaneMissileLauncher::Register(engine::Registry& r) {
  r.Register<AIPlaneMissileLauncher>("AIPlaneMissileLauncher")
      .Field("missileLauncher", &AIPlaneMissileLauncher::missileLauncher)
      .Field("autoFireMaxAngle", &AIPlaneMissileLauncher::autoFireMaxAngle)
      .Field("autoFireMaxDistance", &AIPlaneMissileLauncher::autoFireMaxDistance)
      .Validate([](AIPlaneMissileLauncher& l) -> std::string {
        if (!(l.autoFireMaxAngle > 0 && l.autoFireMaxAngle <= 180))
          return "autoFireMaxAngle must be in (0, 180] degrees, is " + std::to_string(l.autoFireMaxAngle);
        // Infinity is greater than 0, so it needs the separate finite test; NaN already fails the
        // first one.
        if (!(l.autoFireMaxDistance > 0) || !std::isfinite(l.autoFireMaxDistance))
          return "autoFireMaxDistance must be greater than 0, is " + std::to_string(l.autoFireMaxDistance);
        return "";
      });
}

}  // namespace game
