/*
 * Lets a component be switched on or off and start or stop its routines through the engine. A flag
 * keeps OnEnable and OnDisable paired. While the entity is inactive or the component is being
 * destroyed, SetEnabled only records the value and no routine starts.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/HookGuard.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return entity_->transform(); }
Engine& Component::engine() const { return entity_->engine(); }

void Component::SetEnabled(bool value) {
  enabled_ = value;
  if (!entity_ || !entity_->activeInHierarchy() || destroying_) return;
  if (value && !enabledCalled_) {
    // Set before the hook runs, so a SetEnabled(true) made inside it does not call OnEnable again.
    enabledCalled_ = true;
    CallGuarded(*this, "OnEnable", [this] { OnEnable(); });
  } else if (!value && enabledCalled_) {
    enabledCalled_ = false;
    CallGuarded(*this, "OnDisable", [this] { OnDisable(); });
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Like a deactivated entity's, a routine started on one never runs.
  if (!entity_ || !entity_->activeInHierarchy() || destroying_) return {};
  return engine().StartRoutineFor(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (handle && entity_) engine().routines().Stop(handle);
  handle = {};
}

void Component::StopAllRoutines() {
  if (entity_) engine().routines().StopAll(*this);
}

}  // namespace engine
