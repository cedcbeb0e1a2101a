// The application as a whole: whether the start-up has handed over to the
// menu, and the way back to the start-up scene.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Engine;
class Registry;
}  // namespace engine

namespace game {

class App : public engine::Component {
 public:
  static constexpr const char* initSceneName = "init";

  static inline bool initDone = false;  // true from the moment the start-up lets the menu take over

  static void Register(engine::Registry& r);
  // Loads the start-up scene in place of the current one.
  static void InitScene(engine::Engine& engine);
};

}  // namespace game
