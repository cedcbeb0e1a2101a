// The social-network service: initialise with a done callback and a
// hide-game callback, then report app activations.
#pragma once

#include <functional>

#include "engine/core/Subsystem.h"

namespace engine {

class SocialNetwork : public Subsystem {
 public:
  using InitCallback = std::function<void()>;
  using HideCallback = std::function<void(bool gameShown)>;

  virtual bool isInitialized() const = 0;
  // onInitialized runs once, in a later frame, whether or not it worked.
  virtual void Initialize(InitCallback onInitialized, HideCallback onHide) = 0;
  virtual void ActivateApp() = 0;
};

}  // namespace engine
