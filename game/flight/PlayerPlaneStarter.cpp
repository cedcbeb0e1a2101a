/*
 * Carries out the one-time opening steps of a game scene, reaching the sound manager through the
 * game manager instead of through a handle of its own.
 */
#include "game/flight/PlayerPlaneStarter.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundAmbience.h"
#include "game/sound/SoundManager.h"
#include "game/world/MaterialManager.h"

namespace game {

void PlayerPlaneStarter::OnCreate() { Game::InitNewGameValues(); }

void PlayerPlaneStarter::OnStart() {
  if (MaterialManager* m = materialManager.Get()) m->LerpToCurve();
  GameManager* gm = gameManager.Get();
  // Without a game manager neither the game nor its ambience begins; the material step above
  // depends on its own handle alone.
  if (!gm) return;
  gm->GameBegin(true);
  if (SoundManager* sound = gm->soundManager.Get()) {
    sound->SetAmbienceTrack(SoundAmbience::ambienceId::game);
    sound->PlayAmbience();
  }
}

void PlayerPlaneStarter::Register(engine::Registry& r) {
  r.Register<PlayerPlaneStarter>("PlayerPlaneStarter")
      .Field("gameManager", &PlayerPlaneStarter::gameManager)
      .Field("materialManager", &PlayerPlaneStarter::materialManager);
}

}  // namespace game
