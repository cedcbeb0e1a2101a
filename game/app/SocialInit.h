// Starts the social-network service when it is created and reports the app's
// activation to it, at once when the service is up already, else once its
// initialisation is done. A failure is logged and otherwise ignored.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Registry;
}

namespace game {

class SocialInit : public engine::Component {
 public:
  static constexpr const char* initFailedMessage = "Failed to initialize the social network service";

  static void Register(engine::Registry& r);

  void OnCreate() override;
  void InitCallback();

  // An activation was reported (for the trace).
  bool activationReported() const { return activationReported_; }

 private:
  void ActivateApp();

  bool activationReported_ = false;
};

}  // namespace game
