// Frame-rate figures on three interface texts: the current rate, its running
// average and the average deviation from it, refreshed every eleventh frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
class UIText;
}  // namespace engine

namespace game {

class FPS : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<engine::UIText> cFPS;
  engine::Handle<engine::UIText> aFPS;
  engine::Handle<engine::UIText> aDFPS;
  float cfps = 0;
  float afps = 0;
  float afpsTotal = 0;
  float afpsCount = 0;
  float adfps = 0;
  float adfpsTotal = 0;
  float adfpsCount = 0;
  int refreshFPSValues = 0;  // frames since the texts were last written

  void OnStart() override;
  void OnUpdate() override;

  void ResetAverageValues();
};

}  // namespace game
