// The load checks shared by the ground gun and the missile site.
#pragma once

#include <string>

namespace game {

// "" when the settings are sound, else what was expected.
std::string GroundWeaponSettingsError(float autoFireFrequency, float autoFireMinDistance, float autoFireDelayed,
                                      float overrideFrequency, float overrideMinDistance,
                                      int overrideWithShotDownsInSixthLevel);

}  // namespace game
