#include "game/behaviours/FPS.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/ui/UIText.h"

namespace game {

namespace {
void Write(const engine::Handle<engine::UIText>& text, float value) {
  engine::UIText* t = text.Get();
  if (!t) return;
  char buf[16];  // short enough for the string's own buffer: no heap per write
  // Whole numbers with halves rounded away from zero (printf alone rounds them to even).
  std::snprintf(buf, sizeof buf, "%.0f", std::round(static_cast<double>(value)));
  t->SetText(buf);
}
}  // namespace

void FPS::Register(engine::Registry& r) {
  r.Register<FPS>("FPS")
      .Field("cFPS", &FPS::cFPS)
      .Field("aFPS", &FPS::aFPS)
      .Field("aDFPS", &FPS::aDFPS)
      .Operation("ResetAverageValues", &FPS::ResetAverageValues);
}

void FPS::OnStart() { ResetAverageValues(); }

void FPS::ResetAverageValues() {
  cfps = afps = afpsTotal = afpsCount = adfps = adfpsTotal = adfpsCount = 0;
}

void FPS::OnUpdate() {
  const float dt = engine().time().deltaTime;
  // A frozen frame has no rate: counting it would make every average infinite for good.
  if (!(dt > 0)) return;
  cfps = 1.0f / dt;
  afpsCount += 1;
  adfpsCount += 1;
  afpsTotal += cfps;
  afps = afpsTotal / afpsCount;
  adfpsTotal += std::abs(afps - cfps);
  adfps = adfpsTotal / adfpsCount;
  if (++refreshFPSValues > 10) {
    Write(cFPS, cfps);
    Write(aFPS, afps);
    Write(aDFPS, adfps);
    refreshFPSValues = 0;
  }
}

}  // namespace game
