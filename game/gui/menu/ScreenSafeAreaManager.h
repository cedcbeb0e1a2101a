// Reads the screen's safe area (the part no notch or rounded corner hides)
// once, when its scene is created, for the wrappers, sprite switches and the
// notch overlay of that scene. The two simulations preview a notched 19.5:9
// phone's area while laying out; nothing calls them in play.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Registry;
}

namespace game {

// Pixels from the screen's left and bottom edges.
struct CurrectSafeArea {
  float xMin = 0;
  float yMin = 0;
  float xMax = 0;
  float yMax = 0;
};

enum class ScreenSafeAreaSimulationMode { none = 0, ipxPortrait = 1, ipxLandscape = 2 };

enum class NotchedSide { left = 0 };

class ScreenSafeAreaManager : public engine::Component {
 public:
  // The simulated phone's notch and home-bar strips, in pixels.
  static constexpr float simulatedNotch = 50;
  static constexpr float simulatedLandscapeBottom = 22;

  ScreenSafeAreaSimulationMode simulationMode = ScreenSafeAreaSimulationMode::none;  // drives the overlay only
  CurrectSafeArea currentSafeArea;

  static void Register(engine::Registry& r);

  void OnCreate() override;

  void GetScreenSafeAreaCoords();
  void SimulateIPhoneXPortraitSafeArea();
  void SimulateIPhoneXLandscapeSafeArea();
};

}  // namespace game
