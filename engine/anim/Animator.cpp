/*
 * Plays clips on an entity: Start makes a state current and shows its first pose, then each
 * Advance takes a waiting trigger, moves the clock, poses the tracked entities and fires the
 * events passed. Both posing and events can run outside code that starts another state in the
 * middle of the work. Each start therefore raises playCount_, and a changed count tells the old
 * state's work to stop. eventCursor_ is kept apart from time_ so that an event at time 0 still
 * fires after a start.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/AnimSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIImage.h"

namespace engine {

void Animator::Register(Registry& r) {
  r.RegisterRecord<AnimatorState>("AnimatorState")
      .Field("name", &AnimatorState::name)
      .Field("clip", &AnimatorState::clip)
      .Field("speed", &AnimatorState::speed)
      .Field("next", &AnimatorState::next);
  r.RegisterRecord<AnimatorTransition>("AnimatorTransition")
      .Field("trigger", &AnimatorTransition::trigger)
      .Field("from", &AnimatorTransition::from)
      .Field("to", &AnimatorTransition::to);
  r.RegisterEnum<AnimatorUpdateMode>(
      "AnimatorUpdateMode", {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
  r.Register<Animator>("Animator")
      .Field("states", &Animator::states)
      .Field("transitions", &Animator::transitions)
      .Field("defaultState", &Animator::defaultState)
      .Field("updateMode", &Animator::updateMode)
      .Field("speed", &Animator::speed)
      .Field("eventReceivers", &Animator::eventReceivers)
      .Validate([](Animator& a) -> std::string {
        // Names are gathered before links are checked, so a state may hand over to one listed
        // later.
        std::set<std::string> names;
        for (const auto& s : a.states) {
          if (s.name.empty()) return "every state needs a name";
          if (!names.insert(s.name).second) return "state '" + s.name + "' is listed twice";
          if (!(s.speed > 0)) return "state '" + s.name + "' needs a speed > 0";
        }
        auto known = [&](const std::string& n) { return names.count(n) != 0; };
        for (const auto& s : a.states)
          if (!s.next.empty() && !known(s.next)) return "state '" + s.name + "' hands over to unknown state '" + s.next + "'";
        for (const auto& t : a.transitions) {
          if (t.trigger.empty()) return "every transition needs a trigger";
          if (!t.from.empty() && !known(t.from)) return "transition '" + t.trigger + "' starts from unknown state '" + t.from + "'";
          if (!known(t.to)) return "transition '" + t.trigger + "' leads to unknown state '" + t.to + "'";
        }
        if (!a.defaultState.empty() && !known(a.defaultState)) return "unknown defaultState '" + a.defaultState + "'";
        if (!(a.speed >= 0)) return "speed must be >= 0";
        return "";
      });
}

void Animator::OnCreate() {
  system_ = engine().GetSubsystem<AnimSystem>();
  bindings_.resize(states.size());
  bound_.assign(states.size(), false);
}

void Animator::OnEnable() {
  if (system_) system_->Add(this);
  // A re-enabled animator resumes where it was, and a state played before the first enabling is
  // not replaced by the default.
  if (!playedOnce_ && !defaultState.empty()) Play(defaultState);
}

void Animator::OnDisable() {
  if (system_) system_->Remove(this);
}

void Animator::OnDestroy() {
  if (system_) system_->Remove(this);
}

int Animator::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Animator::HasState(std::string_view name) const { return FindState(name) >= 0; }

const std::string& Animator::currentState() const {
  static const std::string none;
  return current_ >= 0 ? states[static_cast<size_t>(current_)].name : none;
}

// A finished state is still the current one, so Play leaves it at its end; PlayFromStart replays
// it.
void Animator::Play(std::string_view name) {
  int i = FindState(name);
  if (i >= 0 && i == current_) return;  // already playing: it goes on
  PlayFromStart(name);
}

void Animator::PlayFromStart(std::string_view name) {
  int i = FindState(name);
  if (i < 0) {
    // Each missing name is logged once per animator, so a call repeated every frame does not flood
    // the log.
    if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
      reported_.emplace_back(name);
      LogError("Animator on '" + entity().name + "' has no state '" + std::string(name) + "'");
    }
    return;
  }
  Start(i);
}

// Sets all the playback fields before Apply, because a pose that switches an entity on can lead
// back here; the inner start must then be the one that stands.
void Animator::Start(int index) {
  playedOnce_ = true;
  current_ = index;
  time_ = 0;
  eventCursor_ = -1;
  finished_ = false;
  ++playCount_;
  // The first pose shows at once, in the frame the state was played.
  Apply(0);
}

void Animator::SetTrigger(const std::string& trigger) {
  // A trigger is a flag, not a count: setting it twice before it is used gives one transition.
  if (std::find(triggers_.begin(), triggers_.end(), trigger) == triggers_.end()) triggers_.push_back(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) {
  triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), trigger), triggers_.end());
}

// A set trigger waits until a transition can use it, then is used up.
void Animator::TakeTrigger() {
  if (triggers_.empty()) return;
  const std::string& cur = currentState();
  // The order of the transitions decides, not the order in which triggers were set. One transition
  // is taken per call, and the other triggers keep waiting. Start is used rather than Play, so a
  // transition into the current state restarts it.
  for (const AnimatorTransition& t : transitions) {
    if (!t.from.empty() && t.from != cur) continue;
    auto it = std::find(triggers_.begin(), triggers_.end(), t.trigger);
    if (it == triggers_.end()) continue;
    triggers_.erase(it);
    Start(FindState(t.to));
    return;
  }
}

// Walks down one path part at a time, taking the first direct child with that name. For
// "Panel/Icon" the first round takes "Panel" and sets pos to 6, the second takes "Icon" and sets
// pos to the size, 10. An empty path gives the animator's own entity, a part not found gives null.
Entity* Animator::Resolve(const std::string& path) {
  Entity* e = &entity();
  size_t pos = 0;
  while (e && pos < path.size()) {
    size_t slash = path.find('/', pos);
    std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    pos = slash == std::string::npos ? path.size() : slash + 1;
    Entity* found = nullptr;
    for (Transform* c : e->transform().children())
      if (c->entity().name == part) {
        found = &c->entity();
        break;
      }
    e = found;
  }
  return e;
}

namespace {
// The colour an animation fades: an interface graphic's, else a sprite's or a mesh's tint in the world.
glm::vec4* ColorOf(Entity& e) {
  if (auto* g = e.GetComponent<UIGraphic>()) return &g->color;
  if (auto* s = e.GetComponent<SpriteRenderer>()) return &s->color;
  if (auto* m = e.GetComponent<MeshRenderer>()) return &m->color;
  return nullptr;
}
}  // namespace

void Animator::Apply(float t) {
  if (current_ < 0) return;
  const size_t s = static_cast<size_t>(current_);
  const AnimationClip* clip = states[s].clip.get();
  if (!clip) return;
  if (bindings_.size() != states.size()) {
    bindings_.resize(states.size());
    bound_.assign(states.size(), false);
  }
  if (!bound_[s]) {
    bound_[s] = true;
    bindings_[s].clear();
    for (const AnimationTrack& track : clip->tracks) {
      Entity* e = Resolve(track.path);
      if (!e) {
        std::string key = clip->name + ":" + track.path;
        if (std::find(reported_.begin(), reported_.end(), key) == reported_.end()) {
          reported_.push_back(key);
          LogError("Animator on '" + entity().name + "': clip '" + clip->name + "' animates '" + track.path +
                   "', which is not below it");
        }
      }
      // A missing entity is stored too, so index i keeps matching track i; the pose loop skips it.
      // It is not looked up again while the bindings stand.
      bindings_[s].emplace_back(e);
    }
  }
  const unsigned started = playCount_;
  for (size_t i = 0; i < clip->tracks.size() && i < bindings_[s].size(); ++i) {
    Entity* e = bindings_[s][i].Get();
    if (!e) continue;
    const AnimationTrack& track = clip->tracks[i];
    glm::vec4 v = track.Sample(t);
    switch (track.property) {
      case AnimProperty::AnchoredPosition:
        if (auto* rt = e->GetComponent<RectTransform>()) rt->SetAnchoredPosition(glm::vec2(v));
        break;
      case AnimProperty::SizeDelta:
        if (auto* rt = e->GetComponent<RectTransform>()) rt->SetSizeDelta(glm::vec2(v));
        break;
      case AnimProperty::Position:
        e->transform().SetLocalPosition(glm::vec3(v));
        break;
      case AnimProperty::Rotation:
        e->transform().SetLocalEulerAngles(glm::vec3(v));
        break;
      case AnimProperty::Scale:
        e->transform().SetLocalScale(glm::vec3(v));
        break;
      case AnimProperty::Color:
        if (glm::vec4* c = ColorOf(*e)) *c = v;
        break;
      case AnimProperty::Alpha:
        if (glm::vec4* c = ColorOf(*e)) c->a = v.x;
        break;
      case AnimProperty::FillAmount:
        if (auto* img = e->GetComponent<UIImage>()) img->fillAmount = v.x;
        break;
      case AnimProperty::Active:
        if (e->activeSelf() != (v.x >= 0.5f)) e->SetActive(v.x >= 0.5f);
        break;
    }
    // Switching an entity on may run hooks that play another state here.
    if (playCount_ != started) return;
  }
}

bool Animator::FireEvents(float from, float to) {
  const AnimationClip* clip = states[static_cast<size_t>(current_)].clip.get();
  const unsigned started = playCount_;
  for (const AnimationEvent& ev : clip->events) {
    // The range excludes from and includes to, so an event on the border between two frames fires
    // once: with an event at 0.5, the step 0.4 to 0.5 fires it and 0.5 to 0.6 does not.
    if (ev.time <= from) continue;
    if (ev.time > to) break;
    eventCursor_ = ev.time;
    bool heard = engine().registry().InvokeOnEntity(entity(), ev.operation);
    for (size_t r = 0; r < eventReceivers.size(); ++r)
      if (Entity* receiver = eventReceivers[r].Get()) heard |= engine().registry().InvokeOnEntity(*receiver, ev.operation);
    if (!heard) {
      std::string key = "event:" + ev.operation;
      if (std::find(reported_.begin(), reported_.end(), key) == reported_.end()) {
        reported_.push_back(key);
        LogError("Animator on '" + entity().name + "': no component of the entity or its event receivers has the operation '" +
                 ev.operation + "' that clip '" + clip->name + "' calls");
      }
    }
    // The cursor now belongs to the state just started, so it must not be moved to the old state's
    // time.
    if (playCount_ != started || current_ < 0) return false;
  }
  eventCursor_ = to;
  return true;
}

void Animator::Advance(float dt) {
  // Comes before the finished check, so a trigger can still lead out of a state that has ended.
  TakeTrigger();
  if (current_ < 0 || finished_) return;
  const AnimatorState& state = states[static_cast<size_t>(current_)];
  const AnimationClip* clip = state.clip.get();
  // Without a clip there is no end to reach, so next is not taken; a trigger or a play call has to
  // leave the state.
  if (!clip) return;
  float step = dt * speed * state.speed;
  // Right after a start the cursor is -1, so even a zero step goes on and fires events at time 0.
  if (step <= 0 && eventCursor_ >= 0) return;  // a stopped clock changes nothing
  float now = time_ + std::max(step, 0.0f);
  if (clip->loop) {
    // Each pass over the end fires the rest of this cycle's events, then the next cycle's from its start.
    while (now >= clip->length) {
      // With length 1, time 0.9 and a step of 0.3, now is 1.2: events after 0.9 up to 1 fire, now
      // drops to 0.2, and those from 0 to 0.2 fire after the pose.
      if (!FireEvents(eventCursor_, clip->length)) return;
      now -= clip->length;
      eventCursor_ = -1;
    }
    time_ = now;
    const unsigned started = playCount_;
    Apply(time_);
    if (playCount_ == started) FireEvents(eventCursor_, time_);
    return;
  }
  now = std::min(now, clip->length);
  time_ = now;
  const unsigned started = playCount_;
  Apply(now);
  if (playCount_ != started) return;
  if (!FireEvents(eventCursor_, now)) return;
  if (now >= clip->length) {
    // Set before Start, which clears it for the next state. Time past the end is not carried over;
    // the next state begins at 0.
    finished_ = true;
    if (!state.next.empty()) Start(FindState(state.next));
  }
}

}  // namespace engine
