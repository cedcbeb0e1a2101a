#include "game/ai/AIPlaneStarter.h"

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "game/ai/AIPlane.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"

namespace game {

void AIPlaneStarter::OnStart() {
  AIPlane* slot = entity().GetComponent<AIPlane>();
  if (!slot || !planePrefab) return;
  engine::Entity* model =
      engine().Instantiate(*planePrefab.get(), transform().position(), glm::quat(1, 0, 0, 0), &entity());
  model->tag = "AIPlane";
  FlightModel* fm = model->GetComponent<FlightModel>();
  // One of the four headings, as the AI's own planes start.
  if (fm) fm->AdjustTurnManually(90.0f * static_cast<float>(engine().random().Range(0, 4)));
  flightModel_ = fm;
  slot->flightModel = fm;
  slot->planeSpecifics = model->GetComponent<PlaneSpecifics>();
  slot->isPresent = true;
  slot->isPresentSince = static_cast<float>(engine().time().sceneTime);
  GameManager* gm = slot->gameManager.Get();
  SoundManager* sound = gm ? gm->soundManager.Get() : nullptr;
  if (sound && slot->planeSpecifics) {
    sound->SetAIPlaneEngineSoundClip(*slot, slot->planeSpecifics->engineSound);
    sound->PlayAIPlaneEngineSound(*slot);
  }
}

void AIPlaneStarter::OnUpdate() {
  FlightModel* fm = flightModel_.Get();
  if (!fm) return;
  if (circleRight)
    fm->FlightControlTurnRight(false);
  else
    fm->FlightControlTurnLeft(false);
}

void AIPlaneStarter::Register(engine::Registry& r) {
  r.Register<AIPlaneStarter>("AIPlaneStarter")
      .Field("planePrefab", &AIPlaneStarter::planePrefab)
      .Field("circleRight", &AIPlaneStarter::circleRight)
      .Validate([](AIPlaneStarter& s) -> std::string {
        return s.planePrefab ? "" : "planePrefab must name a plane template";
      });
}

}  // namespace game
