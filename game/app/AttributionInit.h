// Starts the install-attribution service before its first frame, with the
// build's key, package identifier and callback receiver.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Registry;
}

namespace game {

class AttributionInit : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  void OnStart() override;

  // The service was initialised (for the trace).
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace game
