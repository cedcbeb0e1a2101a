/*
 * Passes the build's attribution settings to the install-attribution service once, at start. The
 * key and app id are set before Init, which takes the key again together with the callback
 * entity's name.
 */
#include "game/app/AttributionInit.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/InstallAttribution.h"
#include "game/app/BuildSettings.h"

namespace game {

void AttributionInit::Register(engine::Registry& r) { r.Register<AttributionInit>("AttributionInit"); }

void AttributionInit::OnStart() {
  engine::InstallAttribution* service = engine().GetSubsystem<engine::InstallAttribution>();
  const BuildSettings* settings = BuildSettings::Find(engine());
  // With either one absent nothing is sent, and started_ stays false.
  if (!service || !settings) return;
  service->SetDeveloperKey(settings->attributionDeveloperKey);
  service->SetAppId(settings->applicationIdentifier);
  service->Init(settings->attributionDeveloperKey, settings->attributionCallbackEntityName);
  started_ = true;
}

}  // namespace game
