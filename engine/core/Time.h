// The clocks. Written by the Engine once per frame (and per fixed step for
// deltaTime); read by everyone through Engine::time().
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  double time = 0;               // scaled seconds since start (game time)
  double sceneTime = 0;          // scaled seconds since the current scene was loaded
  double realTime = 0;           // seconds since start, unaffected by the time scale
  float deltaTime = 0;           // scaled; the fixed step inside OnFixedUpdate
  float smoothDeltaTime = 0;     // smoothed scaled delta; 0 while the time scale is 0
  float unscaledDeltaTime = 0;   // capped at maximumDeltaTime
  float timeScale = 1;           // 0 pauses scaled time
  float fixedDeltaTime = 0.02f;  // 50 Hz
  float maximumDeltaTime = 1.0f / 3.0f;  // a stall must not tunnel objects
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
