// The install-attribution service: a developer key, an application id, and
// initialisation with the name of the entity that receives its callbacks.
#pragma once

#include <string>

#include "engine/core/Subsystem.h"

namespace engine {

class InstallAttribution : public Subsystem {
 public:
  virtual void SetDeveloperKey(const std::string& key) = 0;
  virtual void SetAppId(const std::string& appId) = 0;
  virtual void Init(const std::string& developerKey, const std::string& callbackEntityName) = 0;
};

}  // namespace engine
