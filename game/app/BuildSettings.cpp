/*
 * Declares the build settings to the registry and checks them there, so values with a wrong form
 * are reported by the validator before other components read them through Find. The package
 * identifier falls back to a compile-time macro; the other two fields start empty and must come
 * from data to pass.
 */
#include "game/app/BuildSettings.h"

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/Device.h"
#include "game/app/AppManager.h"

#ifndef WINGOVER_PACKAGE_ID
// Applies only if the build defines no identifier of its own.
#define WINGOVER_PACKAGE_ID "com.foldedwing.wingover"
#endif

namespace game {

const char* BuildSettings::BuildPackageIdentifier() { return WINGOVER_PACKAGE_ID; }

void BuildSettings::Register(engine::Registry& r) {
  r.Register<BuildSettings>("BuildSettings")
      .Field("applicationIdentifier", &BuildSettings::applicationIdentifier)
      .Field("attributionDeveloperKey", &BuildSettings::attributionDeveloperKey)
      .Field("attributionCallbackEntityName", &BuildSettings::attributionCallbackEntityName)
      .Validate([](BuildSettings& s) -> std::string {
        if (!engine::IsPackageId(s.applicationIdentifier))
          return "applicationIdentifier must be a package name (letters, digits and _ in dot-separated parts), is " +
                 engine::Excerpt(s.applicationIdentifier);
        bool alnum = s.attributionDeveloperKey.size() == attributionDeveloperKeyLength;
        // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can
        // be. A wrong length has already made alnum false, and no character can turn it back.
        for (char c : s.attributionDeveloperKey) alnum = alnum && std::isalnum(static_cast<unsigned char>(c));
        // The key is a secret: the message says what is wrong with it, never what it is.
        if (!alnum)
          return "attributionDeveloperKey must be exactly 22 letters or digits, has " +
                 std::to_string(s.attributionDeveloperKey.size()) + " characters";
        if (s.attributionCallbackEntityName.empty())
          return "attributionCallbackEntityName must name the entity that receives the attribution callbacks";
        return "";
      });
}

BuildSettings* BuildSettings::Find(engine::Engine& engine) {
  // Looks the entity up by name on each call and keeps no pointer, so a caller gets null, not a
  // stale component, when the entity is absent.
  engine::Entity* e = engine.Find(AppManager::entityName);
  return e ? e->GetComponent<BuildSettings>() : nullptr;
}

}  // namespace game
