/*
 * Writes one curvature value to all the listed materials, either at once or through an easing
 * routine that closes a share of the remaining gap each frame. Every operation stops that routine
 * first, or it would overwrite the new value on a later frame.
 */
#include "game/world/MaterialManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace game {

void MaterialManager::Register(engine::Registry& r) {
  r.Register<MaterialManager>("MaterialManager")
      .Field("worldCurvature", &MaterialManager::worldCurvature)
      .Field("curvedWorldMat", &MaterialManager::curvedWorldMat)
      .Operation("CurveWorldShaders", &MaterialManager::CurveWorldShaders)
      .Operation("FlattenWorldShaders", &MaterialManager::FlattenWorldShaders)
      .Operation("LerpToCurve", &MaterialManager::LerpToCurve);
}

void MaterialManager::OnCreate() { CurveWorldShaders(); }

void MaterialManager::CurveWorldShaders() {
  StopRoutine(lerpToCurveRoutine);
  SetCurvatureTo(worldCurvature);
}

void MaterialManager::FlattenWorldShaders() {
  StopRoutine(lerpToCurveRoutine);
  SetCurvatureTo(0);
}

void MaterialManager::LerpToCurve() {
  StopRoutine(lerpToCurveRoutine);
  lerpToCurveRoutine = StartRoutine(LerpToCurveCoroutine());
}

engine::Routine MaterialManager::LerpToCurveCoroutine() {
  float v = 0.05f;
  // The gap shrinks by a fraction and need not reach zero, hence the small tolerance. A
  // worldCurvature of 0.05 or more skips the loop and is set directly.
  while (v > worldCurvature + 0.000001f) {
    // At 60 frames a second k is 0.05, so with a target of 0.001 the first step goes from 0.05 to
    // 0.04755. The upper limit keeps a long frame from overshooting.
    const float k = std::clamp(engine().time().deltaTime * 3.0f, 0.0f, 1.0f);
    v += (worldCurvature - v) * k;
    SetCurvatureTo(v);
    co_await engine::NextFrame();
  }
  SetCurvatureTo(worldCurvature);
}

void MaterialManager::SetCurvatureTo(float value) {
  curvature_ = value;
  for (auto& m : curvedWorldMat)
    if (m) m->SetFloat("_Curvature", value);
}

}  // namespace game
