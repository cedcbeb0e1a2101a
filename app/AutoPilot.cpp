#include "app/AutoPilot.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/app/App.h"
#include "game/app/AppManager.h"

#include <string>
#include <utility>

namespace app {

namespace {
constexpr double kTap = 0.08;  // first press of a quick turn
constexpr double kGap = 0.1;   // release before the second press; under the 0.25 s window
}  // namespace

void AutoPilot::Hold(engine::Key k, bool down) {
  bool& state = k == engine::Key::Left ? left_ : k == engine::Key::Right ? right_ : space_;
  if (state == down) return;
  state = down;
  input_.FeedKey(k, down);
}

void AutoPilot::Begin(Manoeuvre m, double now) {
  current_ = m;
  ReleaseAll();
  // Boosts long enough to roll now and then; turns of a second or two.
  double length = m == Manoeuvre::Boost ? random_.Range(1.0f, 3.0f) : random_.Range(0.6f, 2.2f);
  until_ = now + length;
  tapUntil_ = (m == Manoeuvre::QuickLeft || m == Manoeuvre::QuickRight) ? now + kTap : -1;
  if (m == Manoeuvre::Left || m == Manoeuvre::QuickLeft) Hold(engine::Key::Left, true);
  if (m == Manoeuvre::Right || m == Manoeuvre::QuickRight) Hold(engine::Key::Right, true);
  if (m == Manoeuvre::Boost) Hold(engine::Key::Space, true);
}

void AutoPilot::ReleaseAll() {
  Hold(engine::Key::Left, false);
  Hold(engine::Key::Right, false);
  Hold(engine::Key::Space, false);
}

void AutoPilot::InMenu(double now) {
  if (menuSince_ < 0) {
    menuSince_ = now;
    returnPressed_ = false;
    ReleaseAll();
    until_ = 0;  // a new flight begins afresh
  }
  if (returnHeld_) {
    input_.FeedKey(engine::Key::Return, false);
    returnHeld_ = false;
  } else if (!returnPressed_ && now >= menuSince_ + kMenuWait) {
    input_.FeedKey(engine::Key::Return, true);
    returnHeld_ = returnPressed_ = true;
  }
}

void AutoPilot::OnPollInput(engine::Engine& engine) {
  const double now = engine.time().realTime;
  const std::string& scene = engine.sceneName();
  if (scene == game::AppManager::menuSceneName) {
    InMenu(now);
    return;
  }
  menuSince_ = -1;
  if (returnHeld_) {
    input_.FeedKey(engine::Key::Return, false);
    returnHeld_ = false;
  }
  if (scene == game::App::initSceneName) return;
  if (now >= until_) {
    // Every manoeuvre once per round, in a shuffled order, so a short demo shows them all.
    if (next_ == bag_.size()) {
      for (size_t i = bag_.size() - 1; i > 0; --i)
        std::swap(bag_[i], bag_[static_cast<size_t>(random_.Range(0, static_cast<int>(i) + 1))]);
      next_ = 0;
    }
    Begin(bag_[next_++], now);
    return;
  }
  if (tapUntil_ < 0 || now < tapUntil_) return;
  const engine::Key side = current_ == Manoeuvre::QuickLeft ? engine::Key::Left : engine::Key::Right;
  const bool held = side == engine::Key::Left ? left_ : right_;
  if (held) {
    Hold(side, false);  // let go briefly...
    tapUntil_ = now + kGap;
  } else {
    Hold(side, true);  // ...and press again: a quick turn
    tapUntil_ = -1;
  }
}

}  // namespace app
