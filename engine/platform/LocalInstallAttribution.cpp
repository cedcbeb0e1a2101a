/*
 * Stores what Init receives, replacing any key set earlier, and counts the calls.
 */
#include "engine/platform/LocalInstallAttribution.h"

namespace engine {

void LocalInstallAttribution::Init(const std::string& developerKey, const std::string& callbackEntityName) {
  developerKey_ = developerKey;
  callbackEntityName_ = callbackEntityName;
  ++initCount_;
}

}  // namespace engine
