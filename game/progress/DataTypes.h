// The enumerations shared across the game's subsystems, plus the two small
// designer records that belong with them (a level's atmosphere, the frame rate).
#pragma once

#include <glm/glm.hpp>

namespace engine {
class Registry;
}

namespace game {

struct DataTypes {
  enum class Axis { X = 0, Y = 1, Z = 2 };
  enum class PlayerInputState { Idle = 0, TurnLeft = 1, TurnRight = 2, Boost = 3 };
  enum class Direction { Top = 0, Bottom = 1, Left = 2, Right = 3 };
  enum class FollowMovement { Transform = 0, Lerp = 1, LerpAffectedByPlayerBoost = 2, SmoothDamp = 3 };
  enum class EnableByCondition { AlwaysEnable = 0, Score = 1, Kills = 2, Level = 3 };
  enum class AICannonAutofireMode { PlayerDistance = 0, PlayerDistanceAndAngle = 1 };

  // The enumerations by value name, and the records below, for the scene files.
  static void Register(engine::Registry& registry);
};

// One level's sky: camera background and fog colour, and whether it rains.
struct LevelAtmo {
  glm::vec4 levelAtmoColor{1.0f};
  bool rain = false;
};

struct Constant {
  int targetFrameRate = 60;
};

}  // namespace game
