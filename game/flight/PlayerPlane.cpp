#include "game/flight/PlayerPlane.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "game/app/AppManager.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/progress/PlaneDefinitions.h"

namespace game {

void PlayerPlane::InstantiateModel(bool completelyNewCampaign, const glm::vec3& lastPosition, float lastTurn) {
  // The catalogue rides on the application manager, which outlives the scene.
  if (!planeDefinitions)
    if (const AppManager* app = AppManager::Find(engine())) planeDefinitions = app->planeDefinitions;
  PlaneDefinitions* catalogue = planeDefinitions.Get();
  const engine::Entity* birthplace = modelBirthplace.Get();
  if (!catalogue || !birthplace) return;
  initialPosition = birthplace->transform().position();

  const std::string id = Game::GetSelectedPlayerPlaneID();
  const engine::Template* t = catalogue->GetPlaneModelByID(id);
  if (!t) {
    // A selection stored by an older catalogue: fly the default plane, else the
    // first, and leave the stored choice as it is.
    t = catalogue->GetPlaneModelByID(Game::defaultPlaneID);
    if (!t && !catalogue->planes.empty()) t = catalogue->planes.front().model.get();
    if (t && !unknownPlaneReported_)
      engine::LogError("selected plane \"" + id + "\" is not in the catalogue; flying " + t->name());
    unknownPlaneReported_ = true;
  }
  if (!t) return;

  engine::Entity* m = engine().Instantiate(*t, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &entity());
  m->tag = "Player";
  model = m;
  FlightModel* fm = m->GetComponent<FlightModel>();
  if (completelyNewCampaign) {
    m->transform().SetPosition(initialPosition);
    if (fm) fm->AdjustTurnManually(90.0f * static_cast<float>(engine().random().Range(0, 4)));
    StartModelDescent();
  } else {
    // At the last place the previous plane was alive, at its height: no descent.
    m->transform().SetPosition(lastPosition);
    if (PlaneBehavioralModel* b = m->GetComponent<PlaneBehavioralModel>()) b->ResetTrails();
    if (fm) fm->AdjustTurnManually(lastTurn);
  }
}

void PlayerPlane::DestroyModel() {
  engine::Entity* m = model.Get();
  if (!m) return;
  StopRoutine(descentRoutine_);
  // A live puff is a pooled object parented to the plane: hand it back first,
  // or it would be destroyed with the plane (children go before their parent's hooks).
  if (FlightModel* fm = m->GetComponent<FlightModel>()) fm->StopSmoke();
  engine().DestroyImmediate(m);
  model.Reset();
}

void PlayerPlane::StartModelDescent() {
  engine::Entity* m = model.Get();
  if (!m) return;
  m->transform().SetPosition(initialPosition + glm::vec3(0.0f, 1.0f, 0.0f) * descentElevation);
  if (PlaneBehavioralModel* b = m->GetComponent<PlaneBehavioralModel>()) b->ResetTrails();
  StopRoutine(descentRoutine_);
  descentRoutine_ = StartRoutine(ModelDescentCoroutine());
}

bool PlayerPlane::descending() const { return engine().routines().IsRunning(descentRoutine_); }

engine::Routine PlayerPlane::ModelDescentCoroutine() {
  // The flight model moves the plane on meanwhile: it flies in while it sinks
  // to the flight level along an exponential curve.
  const engine::Handle<engine::Entity> descending = model;
  for (;;) {
    engine::Entity* m = descending.Get();
    const engine::Entity* birthplace = modelBirthplace.Get();
    if (!m || m != model.Get() || !birthplace) co_return;  // replaced or gone: nothing left to bring down
    const float height = birthplace->transform().position().y;
    vec = m->transform().position();
    const float f = std::min(engine().time().deltaTime * descentSpeed, 1.0f);
    vec.y += (height - vec.y) * f;
    if (vec.y - height < descentSettledDistance) vec.y = height;
    m->transform().SetPosition(vec);
    if (vec.y <= height) co_return;
    co_await engine::NextFrame();
  }
}

void PlayerPlane::Register(engine::Registry& r) {
  r.Register<PlayerPlane>("PlayerPlane")
      .Field("gameManager", &PlayerPlane::gameManager)
      .Field("modelBirthplace", &PlayerPlane::modelBirthplace)
      .Field("descentElevation", &PlayerPlane::descentElevation)
      .Field("descentSpeed", &PlayerPlane::descentSpeed)
      .Field("aiPlaneCloseMaxDistance", &PlayerPlane::aiPlaneCloseMaxDistance)
      .Field("aiPlaneDistantMinDistance", &PlayerPlane::aiPlaneDistantMinDistance)
      .Validate([](PlayerPlane& p) -> std::string {
        if (!p.modelBirthplace) return "modelBirthplace must name the entity where a new game's plane is placed";
        if (!(p.descentSpeed > 0)) return "descentSpeed must be greater than 0, is " + std::to_string(p.descentSpeed);
        return "";
      });
}

}  // namespace game
