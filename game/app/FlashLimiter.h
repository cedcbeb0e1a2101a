// The player's "reduce flashing" setting and what it asks of whatever flashes.
// Off (the default) every flash is as designed. On: at most three full-screen
// flashes start in any second (one more is skipped, never delayed), each
// rises to half its contrast and eases in and out, and a new plane's
// invulnerability blink fades softly instead of switching on and off.
// A fader keeps one, read when its scene is made; the settings switch tells
// the menu's fader at once.
#pragma once

#include <array>
#include <limits>

namespace game {

class FlashLimiter {
 public:
  static constexpr const char* prefKey = "pref_reduce_flashing";  // 1: on; absent or anything else: off
  static constexpr int maxFlashesPerWindow = 3;
  static constexpr double window = 1.0;         // real seconds
  static constexpr float contrastShare = 0.5f;  // of a flash's starting alpha
  static constexpr float easeSeconds = 0.1f;    // the shortest ease in, and out
  static constexpr float blinkLowestOpacity = 0.3f;  // a softly blinking plane never vanishes

  // The stored setting (off without a store); storing writes it at once.
  static bool Stored();
  static void Store(bool on);

  void Load();
  void SetReduceFlashing(bool on) { reduceFlashing_ = on; }
  bool reduceFlashing() const { return reduceFlashing_; }

  // Whether a flash may start at real time `now`: always when off; when on,
  // only while fewer than three began in the last second. Counts it when it starts.
  bool TryStart(double now);
  // Flash starts within the second up to `now`.
  int FlashesInLastSecond(double now) const;

  // A softened flash `elapsed` real seconds in: from `from` up to `peak` over
  // easeSeconds, then down to 0 over `fallSeconds`, smoothly both ways; < 0 once over.
  static float SoftFlashAlpha(float elapsed, float from, float peak, float fallSeconds);
  // The soft blink's opacity `u` (0..1) of the way through a half-period: fading out, or back in.
  static float SoftBlinkOpacity(float u, bool fadingOut);

 private:
  static float Smooth(float u);

  bool reduceFlashing_ = false;
  // The last three starts (real time), oldest first to be overwritten.
  std::array<double, maxFlashesPerWindow> starts_{
      -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity()};
  int next_ = 0;
};

}  // namespace game
