/*
 * Keeps the reduce-flashing setting in the preference store and limits flashes with a ring of the
 * last three start times. The alpha and opacity curves are static and hold no state, so callers
 * supply the elapsed time.
 */
#include "game/app/FlashLimiter.h"

#include <algorithm>

#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"

namespace game {

bool FlashLimiter::Stored() {
  const engine::PreferenceStore* store = GetPreferenceStore();
  return store && store->GetInt(prefKey, 0) == 1;
}

void FlashLimiter::Store(bool on) {
  if (engine::PreferenceStore* store = GetPreferenceStore()) store->SetInt(prefKey, on ? 1 : 0);
}

void FlashLimiter::Load() { reduceFlashing_ = Stored(); }

// With starts at 0, 0.3 and 0.6, a call at 1.0 is refused because 1.0 - 0 is not above the window;
// one at 1.1 passes and overwrites the 0.
bool FlashLimiter::TryStart(double now) {
  // The oldest of the last three must have left the window: then no second
  // ever holds four starts. Off, flashes are only counted.
  if (reduceFlashing_ && !(now - starts_[static_cast<size_t>(next_)] > window)) return false;
  starts_[static_cast<size_t>(next_)] = now;
  next_ = (next_ + 1) % maxFlashesPerWindow;
  return true;
}

// The ring holds three starts, so the result never exceeds 3, even with the limit off.
int FlashLimiter::FlashesInLastSecond(double now) const {
  return static_cast<int>(std::count_if(starts_.begin(), starts_.end(), [now](double t) { return now - t < window; }));
}

float FlashLimiter::Smooth(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return u * u * (3 - 2 * u);
}

float FlashLimiter::SoftFlashAlpha(float elapsed, float from, float peak, float fallSeconds) {
  if (elapsed < easeSeconds) return from + (peak - from) * Smooth(elapsed / easeSeconds);
  // A fall of 0.05 is stretched to 0.1, which also rules out dividing by zero below.
  const float fall = std::max(fallSeconds, easeSeconds);
  const float u = (elapsed - easeSeconds) / fall;
  if (u > 1) return -1;
  return peak * (1 - Smooth(u));
}

float FlashLimiter::SoftBlinkOpacity(float u, bool fadingOut) {
  const float s = Smooth(u);
  return fadingOut ? 1 - (1 - blinkLowestOpacity) * s : blinkLowestOpacity + (1 - blinkLowestOpacity) * s;
}

}  // namespace game
