// The platform's own splash screen, shown before the first scene's logos: the
// start-up scene waits for isFinished(). A phone says when its splash is gone;
// the desktop's stand-in counts `showSeconds` of real time from the start
// (0, the default: finished at once; headless runs count the same way).
#pragma once

#include "engine/core/Subsystem.h"

namespace engine {

class SplashScreen : public Subsystem {
 public:
  explicit SplashScreen(double showSeconds = 0) : showSeconds_(showSeconds) {}

  bool isFinished() const { return finished_; }
  double showSeconds() const { return showSeconds_; }

  void OnPollInput(Engine& engine) override;

 private:
  double showSeconds_;
  bool finished_ = showSeconds_ <= 0;
};

}  // namespace engine
