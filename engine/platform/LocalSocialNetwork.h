// The desktop's social stand-in, also the tests' fake: it becomes initialised
// in the frame after Initialize and calls the callback then (or, with failInit,
// stays uninitialised and still calls it); activations are counted.
#pragma once

#include <cstdint>

#include "engine/platform/SocialNetwork.h"

namespace engine {

class LocalSocialNetwork : public SocialNetwork {
 public:
  explicit LocalSocialNetwork(bool failInit = false) : failInit_(failInit) {}

  bool isInitialized() const override { return initialized_; }
  void Initialize(InitCallback onInitialized, HideCallback onHide) override;
  void ActivateApp() override { ++activations_; }
  void OnPollInput(Engine& engine) override;

  int activations() const { return activations_; }
  int initializeCalls() const { return initializeCalls_; }

 private:
  bool failInit_ = false;
  bool initialized_ = false;
  bool pending_ = false;
  uint64_t askedInFrame_ = 0;
  uint64_t frame_ = 0;
  InitCallback onInitialized_;
  HideCallback onHide_;
  int activations_ = 0;
  int initializeCalls_ = 0;
};

}  // namespace engine
