// The device of tests and headless runs: applies the same address check as
// the desktop but opens nothing; it records what was asked.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/Device.h"

namespace engine {

class FakeDevice : public Device {
 public:
  explicit FakeDevice(std::string storeWebPage = "") : storeWebPage_(std::move(storeWebPage)) {}

  void Vibrate() override { ++vibrations; }
  bool OpenURL(const std::string& address) override;
  bool SendToBackground() noexcept override {
    ++backgroundRequests;
    return !failSendToBackground;
  }

  int vibrations = 0;
  int backgroundRequests = 0;
  bool failSendToBackground = false;  // the platform refuses, as a phone's bridge may
  std::vector<std::string> opened;   // targets that a desktop would have opened
  std::vector<std::string> refused;  // addresses turned away

 private:
  std::string storeWebPage_;
};

}  // namespace engine
