/*
 * Tests a ground weapon's settings one after another and returns the text of the first failure, or
 * an empty text when all pass.
 */
#include "game/ai/GroundWeaponChecks.h"

namespace game {

namespace {
// NaN is refused too, since no comparison with it is true.
std::string Positive(const char* name, float value) {
  return value > 0 ? "" : std::string(name) + " must be greater than 0, is " + std::to_string(value);
}
}  // namespace

std::string GroundWeaponSettingsError(float autoFireFrequency, float autoFireMinDistance, float autoFireDelayed,
                                      float overrideFrequency, float overrideMinDistance,
                                      int overrideWithShotDownsInSixthLevel) {
  // The order of the list decides what is reported: with autoFireFrequency and overrideMinDistance
  // both 0, only "autoFireFrequency must be greater than 0, is 0.000000" comes back.
  for (std::string e : {Positive("autoFireFrequency", autoFireFrequency),
                        Positive("autoFireMinDistance", autoFireMinDistance),
                        Positive("overrideFrequency", overrideFrequency),
                        Positive("overrideMinDistance", overrideMinDistance)})
    if (!e.empty()) return e;
  if (!(autoFireDelayed >= 0)) return "autoFireDelayed must be 0 or more, is " + std::to_string(autoFireDelayed);
  if (overrideWithShotDownsInSixthLevel < 1)
    return "overrideWithShotDownsInSixthLevel must be at least 1, is " +
           std::to_string(overrideWithShotDownsInSixthLevel);
  return "";
}

}  // namespace game
