// Settings of the build that more than one part of the game hands to the
// platform: the game's package identifier (the install-attribution service
// and the store link both name it) and the attribution service's key and
// callback receiver. On the App Manager, where every scene finds them.
// Placeholders in the repository; a release build puts in its own.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Engine;
class Registry;
}  // namespace engine

namespace game {

class BuildSettings : public engine::Component {
 public:
  static constexpr size_t attributionDeveloperKeyLength = 22;

  // The package name, "com.studio.game": letters, digits, _ and dots. Unset in
  // data, the build's own (WINGOVER_PACKAGE_ID, also the store link's).
  std::string applicationIdentifier = BuildPackageIdentifier();
  std::string attributionDeveloperKey;        // 22 letters or digits; a secret: handed to the service only
  std::string attributionCallbackEntityName;  // the entity that receives the attribution service's callbacks

  static const char* BuildPackageIdentifier();
  static void Register(engine::Registry& r);
  // The App Manager's, or null.
  static BuildSettings* Find(engine::Engine& engine);
};

}  // namespace game
