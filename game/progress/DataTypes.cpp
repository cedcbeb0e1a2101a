/*
 * Enters the shared enums and two plain records in the registry under text names. Each enum entry
 * pairs a string with its enumerator, so the strings stand apart from the C++ identifiers:
 * renaming an enumerator leaves the text as it was, and changing the text breaks data that still
 * uses the old one. Enum names carry the prefix "DataTypes.", record names do not.
 */
#include "game/progress/DataTypes.h"

#include "engine/core/Registry.h"

namespace game {

void DataTypes::Register(engine::Registry& r) {
  r.RegisterEnum<Axis>("DataTypes.Axis", {{"X", Axis::X}, {"Y", Axis::Y}, {"Z", Axis::Z}});
  r.RegisterEnum<PlayerInputState>("DataTypes.PlayerInputState", {{"Idle", PlayerInputState::Idle},
                                                                  {"TurnLeft", PlayerInputState::TurnLeft},
                                                                  {"TurnRight", PlayerInputState::TurnRight},
                                                                  {"Boost", PlayerInputState::Boost}});
  r.RegisterEnum<Direction>("DataTypes.Direction", {{"Top", Direction::Top},
                                                    {"Bottom", Direction::Bottom},
                                                    {"Left", Direction::Left},
                                                    {"Right", Direction::Right}});
  // "Transform" is a way of following here, unrelated to the engine's Transform class.
  r.RegisterEnum<FollowMovement>("DataTypes.FollowMovement",
                                 {{"Transform", FollowMovement::Transform},
                                  {"Lerp", FollowMovement::Lerp},
                                  {"LerpAffectedByPlayerBoost", FollowMovement::LerpAffectedByPlayerBoost},
                                  {"SmoothDamp", FollowMovement::SmoothDamp}});
  // Each string carries its own value, so the order of a list has no effect, but a new enumerator
  // has no text name until it is added here.
  r.RegisterEnum<EnableByCondition>("DataTypes.EnableByCondition", {{"AlwaysEnable", EnableByCondition::AlwaysEnable},
                                                                    {"Score", EnableByCondition::Score},
                                                                    {"Kills", EnableByCondition::Kills},
                                                                    {"Level", EnableByCondition::Level}});
  r.RegisterEnum<AICannonAutofireMode>(
      "DataTypes.AICannonAutofireMode",
      {{"PlayerDistance", AICannonAutofireMode::PlayerDistance},
       {"PlayerDistanceAndAngle", AICannonAutofireMode::PlayerDistanceAndAngle}});

  // A record exposes only the members named by Field; one added to the struct needs its own call.
  r.RegisterRecord<LevelAtmo>("LevelAtmo").Field("levelAtmoColor", &LevelAtmo::levelAtmoColor).Field("rain", &LevelAtmo::rain);
  r.RegisterRecord<Constant>("Constant").Field("targetFrameRate", &Constant::targetFrameRate);
}

}  // namespace game
