/*
 * Delays the initialization callback until a poll sees a later frame than the one noted by
 * Initialize.
 */
#include "engine/platform/LocalSocialNetwork.h"

#include "engine/core/Engine.h"

namespace engine {

void LocalSocialNetwork::Initialize(InitCallback onInitialized, HideCallback onHide) {
  ++initializeCalls_;
  onInitialized_ = std::move(onInitialized);
  onHide_ = std::move(onHide);
  pending_ = true;
  askedInFrame_ = frame_;
}

void LocalSocialNetwork::OnPollInput(Engine& engine) {
  frame_ = engine.time().frameCount;
  if (!pending_ || askedInFrame_ >= frame_) return;
  pending_ = false;
  initialized_ = !failInit_;
  // Moved out before the call, so a callback that calls Initialize again does not have its new
  // callback erased.
  InitCallback done = std::move(onInitialized_);
  onInitialized_ = nullptr;
  if (done) done();
}

}  // namespace engine
