// Bends the world into a curved horizon through the "_Curvature" property of
// the world's shared materials: flat in the menu; in the game it eases from a
// strong bend down to the normal one as the scene starts.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {
class Registry;
}

namespace game {

class MaterialManager : public engine::Component {
 public:
  float worldCurvature = 0.001f;  // the bend in play
  std::vector<engine::MaterialRef> curvedWorldMat;  // every material whose shader bends the world
  engine::RoutineHandle lerpToCurveRoutine;

  void CurveWorldShaders();
  void FlattenWorldShaders();
  void LerpToCurve();
  void SetCurvatureTo(float value);
  // The value last given to the materials (for the trace).
  float curvature() const { return curvature_; }

  void OnCreate() override;

  static void Register(engine::Registry& registry);

 private:
  engine::Routine LerpToCurveCoroutine();

  float curvature_ = 0;
};

}  // namespace game
