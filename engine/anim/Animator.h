// Plays named states over animation clips on its entity and the entities below
// it. Playing the state that is already current continues it; a trigger moves
// along a designer-set transition; a state may hand over to a next state when
// its clip ends. Interface animators run on real time so they keep moving while
// the game is paused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Entity;
class Registry;
class AnimSystem;

struct AnimatorState {
  std::string name;
  AssetRef<AnimationClip> clip;  // "anim:NAME"; none: the state holds nothing
  float speed = 1;               // > 0
  std::string next;              // state played when a non-looping clip ends; "" stays
};

// SetTrigger(trigger) in state `from` ("" any state) plays `to` from its start.
struct AnimatorTransition {
  std::string trigger;
  std::string from;
  std::string to;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
 public:
  static void Register(Registry& r);

  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // played when first enabled with nothing played yet
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  float speed = 1;  // multiplies every state's speed; >= 0
  // Entities whose components also hear this animator's events, after its own
  // entity's (a start-up logo's clip shaking the camera).
  std::vector<Handle<Entity>> eventReceivers;

  // Starts the state; when it is the current state already, it goes on from where it is.
  // A name is only compared, so playing a state allocates nothing.
  void Play(std::string_view state);
  // Starts the state from its beginning, even when it is current.
  void PlayFromStart(std::string_view state);
  void SetTrigger(const std::string& trigger);
  void ResetTrigger(const std::string& trigger);
  bool HasState(std::string_view state) const;

  const std::string& currentState() const;
  float stateTime() const { return time_; }  // seconds into the current state's clip
  bool finished() const { return finished_; }  // a non-looping clip reached its end

  // Moves the current state on by dt seconds of this animator's clock (AnimSystem calls it).
  void Advance(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int FindState(std::string_view name) const;
  void Start(int index);
  void Apply(float t);
  bool FireEvents(float from, float to);  // false when an event changed the state
  void TakeTrigger();
  Entity* Resolve(const std::string& path);

  AnimSystem* system_ = nullptr;
  int current_ = -1;
  float time_ = 0;
  float eventCursor_ = -1;  // events up to this time have fired; -1 before the first
  bool finished_ = false;
  bool playedOnce_ = false;
  unsigned playCount_ = 0;  // grows with every start, so an event that plays a state stops the old one's events
  std::vector<std::string> triggers_;
  std::vector<std::vector<Handle<Entity>>> bindings_;  // per state, per track; resolved on first play
  std::vector<bool> bound_;
  std::vector<std::string> reported_;  // missing states and paths already logged
};

}  // namespace engine
