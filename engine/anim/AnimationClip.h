// Keyframed data for interface animations, asset kind "anim" (anims/NAME.json):
//   { "length": seconds (default: the last key or event), "loop": false,
//     "tracks": [ { "path": "Child/Grandchild" ("" is the animator's own entity),
//                   "property": "anchoredPosition" | "sizeDelta" | "position" | "rotation" |
//                               "scale" | "color" | "alpha" | "fillAmount" | "active",
//                   "interpolation": "linear" | "step" | "smooth",
//                   "keys": [ { "time": seconds, "value": number | [..] | "#RRGGBBAA" | bool } ] } ],
//     "events": [ { "time": seconds, "operation": "Name" } ] }
// "rotation" keys are local Euler degrees [x, y, z], each interpolated on its
// own, so 0 to 360 is a whole turn (and 350 to 10 turns back the long way).
// "color" and "alpha" act on an interface graphic, else a SpriteRenderer, else a MeshRenderer's tint.
// An event calls the named argument-less operation on the animator's entity.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Assets.h"

namespace engine {

enum class AnimProperty { AnchoredPosition, SizeDelta, Position, Rotation, Scale, Color, Alpha, FillAmount, Active };
enum class AnimInterpolation { Linear, Step, Smooth };

struct AnimationKey {
  float time = 0;
  glm::vec4 value{0};
};

struct AnimationTrack {
  std::string path;
  AnimProperty property = AnimProperty::Position;
  AnimInterpolation interpolation = AnimInterpolation::Linear;
  std::vector<AnimationKey> keys;  // sorted by time, at least one

  glm::vec4 Sample(float t) const;
};

struct AnimationEvent {
  float time = 0;
  std::string operation;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds, >= 0
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // sorted by time

  // Throws LoadError naming the file, the JSON path and what was expected.
  static std::shared_ptr<const AnimationClip> Parse(const std::string& name, const std::string& text,
                                                    const std::string& file);
};

template <>
struct AssetTraits<AnimationClip> {
  static constexpr const char* kind = "anim";
};

}  // namespace engine
