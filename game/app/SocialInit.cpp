/*
 * Brings up the social network service and reports the app's activation to it. OnCreate either
 * activates directly or starts the initialisation, whose callback reaches InitCallback and from
 * there ActivateApp.
 */
#include "game/app/SocialInit.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/SocialNetwork.h"
#include "game/app/Debug.h"

namespace game {

void SocialInit::Register(engine::Registry& r) {
  r.Register<SocialInit>("SocialInit").Operation("InitCallback", &SocialInit::InitCallback);
}

void SocialInit::OnCreate() {
  engine::SocialNetwork* service = engine().GetSubsystem<engine::SocialNetwork>();
  if (!service) return;
  if (service->isInitialized()) {
    ActivateApp();
    return;
  }
  // The service answers in a later frame, perhaps after this component is gone.
  engine::Handle<SocialInit> self(this);
  // The lambda holds a handle and not this, so an answer that comes after the component's
  // destruction finds null and is dropped.
  service->Initialize(
      [self] {
        if (SocialInit* s = self.Get()) s->InitCallback();
      },
      [](bool /*gameShown*/) {});
}

void SocialInit::InitCallback() {
  engine::SocialNetwork* service = engine().GetSubsystem<engine::SocialNetwork>();
  // The callback carries no result, so success is read from the service itself.
  if (service && service->isInitialized())
    ActivateApp();
  else
    Debug::Log(initFailedMessage);
}

void SocialInit::ActivateApp() {
  if (engine::SocialNetwork* service = engine().GetSubsystem<engine::SocialNetwork>()) {
    service->ActivateApp();
    // Set only when a service was there to receive the report; the services trace reads it.
    activationReported_ = true;
  }
}

}  // namespace game
