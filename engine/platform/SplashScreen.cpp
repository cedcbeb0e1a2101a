/*
 * Marks the splash finished for good once real time reaches its length.
 */
#include "engine/platform/SplashScreen.h"

#include "engine/core/Engine.h"

namespace engine {

void SplashScreen::OnPollInput(Engine& engine) {
  if (!finished_ && engine.time().realTime >= showSeconds_ - 1e-9) finished_ = true;
}

}  // namespace engine
