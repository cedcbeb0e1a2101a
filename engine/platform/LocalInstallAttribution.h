// The desktop's attribution stand-in, also the tests' fake: it keeps what it
// is given and does nothing else (no network, nothing logged: the key is a secret).
#pragma once

#include "engine/platform/InstallAttribution.h"

namespace engine {

class LocalInstallAttribution : public InstallAttribution {
 public:
  void SetDeveloperKey(const std::string& key) override { developerKey_ = key; }
  void SetAppId(const std::string& appId) override { appId_ = appId; }
  void Init(const std::string& developerKey, const std::string& callbackEntityName) override;

  const std::string& developerKey() const { return developerKey_; }
  const std::string& appId() const { return appId_; }
  const std::string& callbackEntityName() const { return callbackEntityName_; }
  int initCount() const { return initCount_; }

 private:
  std::string developerKey_;
  std::string appId_;
  std::string callbackEntityName_;
  int initCount_ = 0;
};

}  // namespace engine
