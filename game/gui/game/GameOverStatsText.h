// The line under the game-over headline: the one figure that says most about
// the game just ended (a level reached for the first time, the shot-downs in
// the last level, gems, parachutes, buildings, or shot-downs), in upper case.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class GUIGame;

class GameOverStatsText : public engine::Component {
 public:
  enum class MinistatToShow {
    unset = 0,
    levelReached = 1,
    shotdowns = 2,
    shotdownsInLastLevel = 3,
    diamonds = 4,
    parachutes = 5,
    collapsedStructures = 6,
    nothing = 7
  };

  engine::Handle<GUIGame> parentGUIGame;
  MinistatToShow show = MinistatToShow::unset;  // the last choice
  std::string showText;                         // the last text, upper case; "" for nothing

  static void Register(engine::Registry& r);

  void PopulateWithContent();

  static std::string WrapVal(int i);
  static std::string WrapVal(const std::string& s);
  // The plural ending.
  static std::string MS(int i);

  // The choice for the game just ended (first match of the game's rules).
  static MinistatToShow Choose();
};

}  // namespace game
