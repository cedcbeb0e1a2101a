/*
 * Drives the game frame by frame and owns the entities from their creation until they are freed.
 * Frame advances the clocks, delivers input, runs component hooks and subsystems, then leaves
 * queued destruction and scene changes to EndOfFrame. Entities are built first and enter the
 * update list through Adopt, which lets a scene be staged beside the running one and swapped in
 * later. Destroyed entries become null slots in entities_ and components_ until Compact closes the
 * gaps; the walks go by index, so the lists must not be compacted under them.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/HookGuard.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Template.h"

namespace engine {

// A scene built beside the running one. Its entities already sit in entities_ but are not live,
// which is how SwapToStaged tells them from the old scene's. In a background load, roots is filled
// only when the build is finished.
struct StagedScene {
  std::string name;
  std::vector<Handle<Entity>> roots;
  Layers layers;
  std::unique_ptr<SceneLoader::SceneBuild> build;  // while it is still being built
};

struct TraceFile {
  std::ofstream out;
};

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
  for (const auto& d : config_.assetDirs) assets_.AddDir(d);
  assets_.RegisterKind("template", [this](const std::string& name) -> std::shared_ptr<const void> {
    return SceneLoader::LoadTemplate(*this, name);
  });
}

Engine::~Engine() {
  // A scene still being built in the background drops what it built first:
  // its roots are ours too, and must not be destroyed twice.
  if (staged_) staged_->build.reset();
  // Hooks of a clean shutdown run while every subsystem still exists. Nothing
  // may leave a destructor: even a data error is only reported now.
  for (size_t i = 0; i < entities_.size(); ++i) {
    Entity* e = entities_[i].get();
    if (!e || e->parent()) continue;
    try {
      DestroyNow(e);
    } catch (const std::exception& err) {
      LogError(std::string("while shutting down: ") + err.what());
    }
  }
  entities_.clear();
  components_.clear();
  trace_.reset();
  subsystems_.clear();
}

Entity* Engine::Own(std::unique_ptr<Entity> e) {
  e->engineIndex_ = entities_.size();
  entities_.push_back(std::move(e));
  return entities_.back().get();
}

void Engine::RegisterComponent(Component* c) {
  c->engineIndex_ = components_.size();
  components_.push_back(c);
}

namespace {
// Only lists the entity and its descendants, parents before children; it changes no flag.
// DestroyNow walks the list backwards to reach children first.
void MarkLive(Entity& e, std::vector<Entity*>& order) {
  order.push_back(&e);
  for (Transform* c : e.transform().children()) MarkLive(c->entity(), order);
}
}  // namespace

// The whole tree is flagged live and its components are listed before its activity is worked out.
// Entities already live are skipped, so their components are not listed twice.
void Engine::Adopt(Entity* root) {
  std::vector<Entity*> order;
  MarkLive(*root, order);
  for (Entity* e : order) {
    if (e->live_) continue;
    e->live_ = true;
    for (const auto& c : e->components_) RegisterComponent(c.get());
  }
  root->UpdateActiveInHierarchy();
}

// Hands back ownership of a built tree that was not adopted, leaving null slots for Compact. Live
// entities stay where they are, and a slot is checked to hold this very entity before it is moved
// from. No hook is called here.
std::vector<std::unique_ptr<Entity>> Engine::Disown(Entity* root) {
  std::vector<Entity*> order;
  MarkLive(*root, order);
  std::vector<std::unique_ptr<Entity>> out;
  out.reserve(order.size());
  for (Entity* e : order) {
    const size_t idx = e->engineIndex_;
    if (e->live_ || idx >= entities_.size() || entities_[idx].get() != e) continue;
    out.push_back(std::move(entities_[idx]));
    needsCompact_ = true;
  }
  return out;
}

Entity* Engine::CreateEntity(const std::string& name, Entity* parent) {
  Entity* e = Own(std::make_unique<Entity>(*this, name));
  if (parent) e->transform().SetParent(&parent->transform(), false);
  Adopt(e);
  return e;
}

Entity* Engine::Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation, Entity* parent) {
  Entity* e = t.Build(*this, layers_);
  if (parent) e->transform().SetParent(&parent->transform(), false);
  e->transform().SetPositionAndRotation(position, rotation);
  Adopt(e);
  return e;
}

Entity* Engine::Instantiate(const std::string& templateName, const glm::vec3& position, const glm::quat& rotation,
                            Entity* parent) {
  return Instantiate(*assets_.Get<Template>(templateName), position, rotation, parent);
}

// Only queues the entity, which EndOfFrame destroys after the trace line is written; the flag
// keeps a second call from queueing it again.
void Engine::Destroy(Entity* e) {
  if (!e || e->destroyPending_ || e->destroying_) return;
  e->destroyPending_ = true;
  pendingEntityDestroys_.emplace_back(e);
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  pendingComponentDestroys_.emplace_back(c);
}

void Engine::DestroyImmediate(Entity* e) {
  if (e) DestroyNow(e);
}

void Engine::DestroyImmediate(Component* c) {
  if (c) DestroyComponentNow(c);
}

void Engine::DestroyNow(Entity* root) {
  if (root->destroying_) return;
  std::vector<Entity*> order;  // pre-order
  MarkLive(*root, order);
  // Marked before the hooks run, so a hook that destroys an entity of this tree returns at once
  // from DestroyNow instead of freeing it twice.
  for (Entity* e : order) e->destroying_ = true;
  // Hooks run children first, each entity's components in order.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Entity* e = *it;
    for (size_t i = 0; i < e->components_.size(); ++i) {
      Component* c = e->components_[i].get();
      if (!c->destroying_) RunTeardownHooks(c);
    }
  }
  for (Entity* e : order) {
    e->activeInHierarchy_ = false;
    e->live_ = false;
    // The update list gets null slots rather than losing entries: a walk may be under way, and its
    // indexes must keep their meaning.
    for (const auto& c : e->components_)
      if (c->engineIndex_ < components_.size() && components_[c->engineIndex_] == c.get())
        components_[c->engineIndex_] = nullptr;
  }
  // Detached first, so a surviving parent no longer lists a child about to be freed.
  root->transform().SetParent(nullptr, false);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Entity* e = *it;
    size_t idx = e->engineIndex_;
    if (idx < entities_.size() && entities_[idx].get() == e) entities_[idx].reset();
  }
  needsCompact_ = true;
}

void Engine::RunTeardownHooks(Component* c) {
  routines_.StopAll(*c);
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    CallGuarded(*c, "OnDisable", [c] { c->OnDisable(); });
  }
  // From here on StartRoutine returns an empty handle and SetEnabled calls no hook, so OnDestroy
  // cannot set the component going again.
  c->destroying_ = true;
  routines_.StopAll(*c);  // OnDisable may have started one
  if (c->created_) CallGuarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
}

void Engine::DestroyComponentNow(Component* c) {
  if (c->destroying_) return;
  RunTeardownHooks(c);
  if (c->engineIndex_ < components_.size() && components_[c->engineIndex_] == c) components_[c->engineIndex_] = nullptr;
  auto& list = c->entity_->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      list.erase(it);
      break;
    }
  needsCompact_ = true;
}

Entity* Engine::Find(const std::string& name) const {
  for (const auto& e : entities_)
    if (e && e->activeInHierarchy_ && e->name == name) return e.get();
  return nullptr;
}

Entity* Engine::FindWithTag(const std::string& tag) const {
  for (const auto& e : entities_)
    if (e && e->activeInHierarchy_ && e->tag == tag) return e.get();
  return nullptr;
}

void Engine::FindAllWithTag(const std::string& tag, std::vector<Entity*>& out) const {
  for (const auto& e : entities_)
    if (e && e->activeInHierarchy_ && e->tag == tag) out.push_back(e.get());
}

void Engine::ForEachActiveComponent(const std::function<void(Component&)>& f) {
  // The count is fixed first, so components that f adds are not visited in this walk; one
  // destroyed during it shows up as a null slot.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c && c->enabledCalled_) f(*c);
  }
}

// Takes effect in EndOfFrame. A later call in the same frame replaces the name, and an empty name
// means no load.
void Engine::LoadScene(const std::string& name) { pendingLoad_ = name; }

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName = name;
  AbandonBackgroundLoad();
  asyncLoad_ = op;
  return op;
}

// Replaces the scene at once. The swap compacts the lists, so this must not be called from inside
// a walk over the components.
void Engine::LoadSceneNow(const std::string& name) {
  AbandonBackgroundLoad();
  StageScene(name);
  SwapToStaged();
}

void Engine::AbandonBackgroundLoad() {
  if (staged_) {
    staged_->build.reset();  // what it had built goes with it
    for (auto& h : staged_->roots)
      if (Entity* e = h.Get()) DestroyNow(e);
    staged_.reset();
    // Settings its sections left for its activation (render, physics) go too.
    for (auto& s : subsystems_) s.system->OnSceneStaging(*this);
  }
  if (asyncLoad_) {
    // Its waiters resume, and can tell that the scene never came.
    asyncLoad_->cancelled = true;
    asyncLoad_->isDone = true;
    asyncLoad_.reset();
  }
}

void Engine::StageScene(const std::string& name) {
  auto staged = std::make_unique<StagedScene>();
  staged->name = name;
  for (auto& s : subsystems_) s.system->OnSceneStaging(*this);
  for (Entity* e : SceneLoader::BuildScene(*this, name, &staged->layers)) staged->roots.emplace_back(e);
  // Assigned only after the build, so if BuildScene throws, no scene has been unloaded.
  staged_ = std::move(staged);
}

bool Engine::ContinueBackgroundBuild() {
  if (!staged_) {
    staged_ = std::make_unique<StagedScene>();
    staged_->name = asyncLoad_->sceneName;
    for (auto& s : subsystems_) s.system->OnSceneStaging(*this);
    staged_->build = std::make_unique<SceneLoader::SceneBuild>(*this, staged_->name, &staged_->layers);
  }
  SceneLoader::SceneBuild* build = staged_->build.get();
  if (!build) return true;
  const double budget = kLoadBudgetSeconds[static_cast<int>(backgroundLoadingPriority)];
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // Taken once: the count applies to this call only, and -1 means none was given. Even 0 lets one
  // piece through, since the test comes after Step.
  const int scripted = std::exchange(scriptedLoadPieces_, -1);
  // Counting pieces instead of reading the clock gives the same number per frame on a slow or a
  // fast machine. The 1e-9 keeps a quotient that falls just short of 5 from being cut to 4, and
  // the maximum ensures at least one piece.
  const int nominal = std::max(1, static_cast<int>(budget / kNominalPieceSeconds + 1e-9));
  bool done = false;
  for (int pieces = 1;; ++pieces) {
    done = build->Step();
    lastLoadPieces_ = pieces;
    if (done) break;
    bool spent;
    if (scripted >= 0)
      spent = pieces >= scripted;
    else if (measuredLoadBudget)
      spent = std::chrono::duration<double>(Clock::now() - start).count() >= budget;
    else
      spent = pieces >= nominal;
    if (spent) break;
  }
  if (!done) return false;
  for (Entity* e : build->TakeRoots()) staged_->roots.emplace_back(e);
  staged_->build.reset();
  return true;
}

void Engine::SwapToStaged() {
  for (auto& s : subsystems_) s.system->OnSceneUnloading(*this);
  for (size_t i = 0; i < entities_.size(); ++i) {
    Entity* e = entities_[i].get();
    // Staged entities are not live and children go with their root, so this takes the old scene's
    // roots and spares persistent ones.
    if (e && e->live_ && !e->parent() && !e->persistent) DestroyNow(e);
  }
  pendingEntityDestroys_.clear();
  pendingComponentDestroys_.clear();
  Compact();
  auto staged = std::move(staged_);
  // What survives keeps its layers by name; a name the new scene lacks is Default there.
  for (const auto& e : entities_)
    if (e && e->live_) e->layer = std::max(0, staged->layers.NameToLayer(layers_.LayerToName(e->layer)));
  layers_ = std::move(staged->layers);
  sceneName_ = staged->name;
  time_.sceneTime = 0;
  // Adopted last, when layers, scene name and scene time are already the new ones. A root whose
  // handle has gone null is skipped.
  for (auto& h : staged->roots)
    if (Entity* e = h.Get()) Adopt(e);
}

// Closes the gaps while keeping the order, so hooks go on running in order of registration: A,
// null, B becomes A, B, and B's index goes from 2 to 1.
void Engine::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  size_t w = 0;
  for (size_t r = 0; r < entities_.size(); ++r) {
    if (!entities_[r]) continue;
    if (w != r) entities_[w] = std::move(entities_[r]);
    entities_[w]->engineIndex_ = w;
    ++w;
  }
  entities_.resize(w);
  w = 0;
  for (size_t r = 0; r < components_.size(); ++r) {
    Component* c = components_[r];
    if (!c) continue;
    components_[w] = c;
    c->engineIndex_ = w;
    ++w;
  }
  components_.resize(w);
}

void Engine::SetApplicationFocus(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  InputEvent e;
  e.time = time_.realTime;
  e.kind = InputEvent::Kind::Focus;
  e.focused = focused;
  NoteInput(e);
  ForEachActiveComponent([focused](Component& c) {
    CallGuarded(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); });
  });
}

void Engine::AdvanceClocks(double raw) {
  // The negated comparison also catches NaN, for which raw >= 0 is false; isfinite catches
  // infinity.
  if (!(raw >= 0) || !std::isfinite(raw)) raw = 0;
  lastFrameDelta_ = raw;
  ++time_.frameCount;
  time_.realTime += raw;
  // Real time takes the whole step, game time a capped one. With raw 0.5, a maximum of 0.1 and a
  // time scale of 0.5, realTime grows by 0.5 and time by 0.05.
  time_.unscaledDeltaTime = static_cast<float>(std::min<double>(raw, time_.maximumDeltaTime));
  time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.sceneTime += time_.deltaTime;
  // After a pause the average starts anew from the current step instead of climbing from 0.
  // Otherwise it moves a fifth of the way: 0.010 with a step of 0.020 becomes 0.012.
  if (time_.timeScale == 0)
    time_.smoothDeltaTime = 0;
  else if (time_.smoothDeltaTime == 0)
    time_.smoothDeltaTime = time_.deltaTime;
  else
    time_.smoothDeltaTime += 0.2f * (time_.deltaTime - time_.smoothDeltaTime);
}

void Engine::DeliverScriptEvents() {
  const auto& events = script_.events();
  // Stops at the first event not yet due, so the script must be in time order. The 1e-9 absorbs
  // rounding in the summed clock.
  while (scriptCursor_ < events.size() && events[scriptCursor_].time <= time_.realTime + 1e-9) {
    const InputEvent& e = events[scriptCursor_++];
    if (e.kind == InputEvent::Kind::Focus) {
      SetApplicationFocus(e.focused);
      continue;
    }
    for (auto& s : subsystems_) s.system->OnScriptEvent(*this, e);
  }
}

void Engine::RunStarts() {
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c && !c->started_ && c->enabledCalled_) {
      c->started_ = true;
      CallGuarded(*c, "OnStart", [c] { c->OnStart(); });
    }
  }
}

// Takes steps of fixed length from the accumulated game time, at most three a frame. With
// fixedDeltaTime 0.02 and nothing left over, a frame of 0.05 runs two steps and keeps 0.01; a
// frame of 0.11 runs three, and of the 0.05 left over fmod keeps 0.01 and drops the rest.
void Engine::RunFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  const float dt = time_.fixedDeltaTime;
  const float frameDelta = time_.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ >= dt - 1e-7 && steps < 3) {
    time_.inFixedStep = true;
    time_.deltaTime = dt;
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
      Component* c = components_[i];
      if (c && c->started_ && c->enabledCalled_) CallGuarded(*c, "OnFixedUpdate", [c] { c->OnFixedUpdate(); });
    }
    for (auto& s : subsystems_) s.system->OnFixedStep(*this, dt);
    fixedAccumulator_ -= dt;
    ++steps;
  }
  if (steps == 3 && fixedAccumulator_ >= dt) fixedAccumulator_ = std::fmod(fixedAccumulator_, static_cast<double>(dt));
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
  time_.inFixedStep = false;
  time_.deltaTime = frameDelta;
}

void Engine::RunUpdates() {
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (!c || !c->enabledCalled_) continue;
    if (!c->started_) {
      // Reached by components enabled after RunStarts, for instance in a fixed step; OnStart still
      // precedes their first OnUpdate.
      c->started_ = true;
      CallGuarded(*c, "OnStart", [c] { c->OnStart(); });
      // OnStart may have destroyed or disabled c. The slot is compared first because a destroyed c
      // must not be read.
      if (components_[i] != c || !c->enabledCalled_) continue;
    }
    CallGuarded(*c, "OnUpdate", [c] { c->OnUpdate(); });
  }
}

void Engine::RunLateUpdates() {
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c && c->started_ && c->enabledCalled_) CallGuarded(*c, "OnLateUpdate", [c] { c->OnLateUpdate(); });
  }
}

void Engine::EndOfFrame() {
  routines_.ResumeEndOfFrame(time_, time_.frameCount);
  for (auto& s : subsystems_) s.system->OnEndOfFrame(*this);
  WriteTraceLine();
  // OnDestroy may destroy more: walk by index while the lists grow.
  while (!pendingComponentDestroys_.empty() || !pendingEntityDestroys_.empty()) {
    for (size_t i = 0; i < pendingComponentDestroys_.size(); ++i)
      if (Component* c = pendingComponentDestroys_[i].Get()) DestroyComponentNow(c);
    pendingComponentDestroys_.clear();
    for (size_t i = 0; i < pendingEntityDestroys_.size(); ++i)
      if (Entity* e = pendingEntityDestroys_[i].Get()) DestroyNow(e);
    pendingEntityDestroys_.clear();
  }
  Compact();
  lastLoadPieces_ = 0;
  if (!pendingLoad_.empty()) {
    std::string name = std::move(pendingLoad_);
    // Cleared before the load, so a load that throws is not repeated, and a LoadScene call made
    // while the new scene comes up is kept for the next frame.
    pendingLoad_.clear();
    AbandonBackgroundLoad();
    StageScene(name);
    SwapToStaged();
  } else if (asyncLoad_) {
    bool built;
    try {
      built = ContinueBackgroundBuild();
    } catch (...) {
      AbandonBackgroundLoad();
      throw;
    }
    // The last tenth is kept for activation: a half-built scene shows 0.45, and one that waits for
    // allowSceneActivation stays at 0.9.
    asyncLoad_->progress = built ? 0.9f : staged_->build->progress() * 0.9f;
    if (built && asyncLoad_->allowSceneActivation) {
      SwapToStaged();
      asyncLoad_->progress = 1.0f;
      asyncLoad_->isDone = true;
      asyncLoad_.reset();
    }
  }
  scriptedLoadPieces_ = -1;
}

void Engine::Frame(double unscaledDelta) {
  AdvanceClocks(unscaledDelta < 0 ? config_.fixedFrameDelta : unscaledDelta);
  for (auto& s : subsystems_) s.system->OnPollInput(*this);
  DeliverScriptEvents();
  for (auto& s : subsystems_) s.system->OnInputReady(*this);
  RunStarts();
  RunFixedSteps();
  RunUpdates();
  routines_.ResumeFrame(time_, time_.frameCount);
  for (auto& s : subsystems_) s.system->OnAfterUpdate(*this);
  RunLateUpdates();
  for (auto& s : subsystems_) s.system->OnRender(*this);
  EndOfFrame();
}

void Engine::ReportException(Component& c, const char* where, const char* what) {
  ++exceptionsCaught_;
  const Registry::ComponentInfo* info = registry_.Find(c);
  std::string site = (info ? info->name : std::string("a component")) + " on '" + c.entity().name + "': " + where;
  if (std::find(reportedExceptionSites_.begin(), reportedExceptionSites_.end(), site) != reportedExceptionSites_.end())
    return;  // told once; a hook that throws every frame must not flood the terminal
  // The list grows one past the limit with an empty entry, whose presence shows that the closing
  // message has been given.
  if (reportedExceptionSites_.size() >= kReportedExceptionSites) {
    if (reportedExceptionSites_.size() == kReportedExceptionSites) {
      reportedExceptionSites_.push_back("");
      LogError("more calls into components threw; they are counted, not shown");
    }
    return;
  }
  reportedExceptionSites_.push_back(site);
  LogError(site + " threw: " + what + " (the frame goes on without it)");
}

void ReportComponentException(Component& c, const char* where, const char* what) {
  c.engine().ReportException(c, where, what);
}

void Engine::AddTraceSection(const std::string& key, TraceWriter writer, Component* owner) {
  // The flag tells a section that had no owner from one whose owner is gone; BuildTraceLine
  // removes only the latter.
  TraceSection section{key, std::move(writer), Handle<Component>(owner), owner != nullptr};
  for (auto& s : traceSections_)
    if (s.key == key) {
      s = std::move(section);
      return;
    }
  traceSections_.push_back(std::move(section));
}

void Engine::EnableTrace(const std::string& path) {
  auto t = std::make_unique<TraceFile>();
  t->out.open(path, std::ios::binary | std::ios::trunc);
  if (!t->out) throw std::runtime_error(path + ": cannot write the trace");
  trace_ = std::move(t);
}

void Engine::WriteTraceLine() {
  if (!trace_) return;
  nlohmann::json j;
  BuildTraceLine(&j);
  // Names from data may hold broken UTF-8; the line is still written.
  trace_->out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  trace_->out.flush();
}

void Engine::BuildTraceLine(void* json) {
  nlohmann::json& j = *static_cast<nlohmann::json*>(json);
  j["frame"] = time_.frameCount;
  j["time"] = time_.time;
  j["sceneTime"] = time_.sceneTime;
  j["realTime"] = time_.realTime;
  j["dt"] = time_.deltaTime;
  j["timeScale"] = time_.timeScale;
  j["scene"] = sceneName_;
  traceSections_.erase(std::remove_if(traceSections_.begin(), traceSections_.end(),
                                      [](const TraceSection& s) { return s.owned && !s.owner; }),
                       traceSections_.end());
  for (auto& s : traceSections_) {
    nlohmann::json sub = nlohmann::json::object();
    // The writer gets a pointer to an empty nlohmann::json object, passed as void*. A section
    // whose key matches a field set above replaces that field.
    s.writer(&sub);
    j[s.key] = std::move(sub);
  }
}

}  // namespace engine
