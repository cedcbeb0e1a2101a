// The frame loop and the owner of every entity. One Engine per process (or per
// test). Frame() runs, in this order:
//   1. clocks, input (devices or the input script) and focus changes, then
//      subsystems' OnInputReady (the interface takes this frame's pointer events);
//   2. OnStart for components that have not started;
//   3. fixed steps at 50 Hz of scaled time (at most 3): OnFixedUpdate, then each
//      subsystem's OnFixedStep (the physics step and its trigger/contact hooks);
//   4. OnUpdate in creation order (components made during this walk wait a frame);
//   5. timed routines waiting for frames, seconds or loads resume;
//   6. subsystems' OnAfterUpdate (animators advance, interpolated bodies take their pose);
//   7. OnLateUpdate;
//   8. subsystems' OnRender (camera hooks, scene, image effects, interface);
//   9. routines waiting for the end of the frame, deferred destroys, scene swap.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Entity.h"
#include "engine/core/InputScript.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Routines.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"

namespace engine {

class Template;
struct StagedScene;

// A background scene load. The scene is built a piece at a time at the end of
// each frame, within the budget of Engine::backgroundLoadingPriority; nothing
// of it runs, and its references resolve once the last entity is built.
// progress is the share built × 0.9; with allowSceneActivation false it stays
// at 0.9 once built, until it is allowed; 1 (and isDone) when the scene is
// current. A file that fails throws LoadError out of Frame(), ending the run.
struct SceneLoadOperation {
  std::string sceneName;
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
  // Another load took its place before it was activated: done, and its scene never came.
  bool cancelled = false;
};

// How much of a frame a background load may take (the priority names are the
// platform's usual ones).
enum class LoadingPriority { Low, BelowNormal, Normal, High };

struct EngineConfig {
  bool headless = true;
  double fixedFrameDelta = 1.0 / 60.0;  // used when the caller gives no measured delta
  uint64_t seed = 1;
  std::vector<std::string> assetDirs;   // searched in order
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  const EngineConfig& config() const { return config_; }
  Registry& registry() { return registry_; }
  Assets& assets() { return assets_; }
  // The running scene's layers: "Default" and those its file names. A staged
  // scene's own table replaces it when that scene becomes current.
  Layers& layers() { return layers_; }
  Random& random() { return random_; }
  Routines& routines() { return routines_; }
  const Time& time() const { return time_; }
  void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  int targetFrameRate = -1;  // -1: as fast as vsync allows
  LoadingPriority backgroundLoadingPriority = LoadingPriority::BelowNormal;
  // Seconds of each frame a background load may build for, by priority
  // (at least one piece a frame, however long it takes).
  static constexpr double kLoadBudgetSeconds[] = {0.002, 0.004, 0.010, 0.050};
  // Background loads spend measured time (windowed play). Otherwise each piece
  // of a scene counts kNominalPieceSeconds, so that a headless run repeats
  // exactly: about what a piece takes cold on a phone (0.07 ms on a desktop).
  bool measuredLoadBudget = false;
  static constexpr double kNominalPieceSeconds = 0.0005;

  template <class T>
  T* AddSubsystem(std::unique_ptr<T> s) {
    T* raw = s.get();
    subsystems_.push_back({std::type_index(typeid(T)), std::move(s)});
    return raw;
  }
  template <class T>
  T* GetSubsystem() const {
    for (const auto& s : subsystems_)
      if (auto* t = dynamic_cast<T*>(s.system.get())) return t;
    return nullptr;
  }

  // A new, active, live entity at the root (or under `parent`).
  Entity* CreateEntity(const std::string& name, Entity* parent = nullptr);
  // A copy of the template, named like it, with its creation and enable hooks
  // already run when it is active. Position and rotation are world values.
  Entity* Instantiate(const Template& t, const glm::vec3& position = glm::vec3(0),
                      const glm::quat& rotation = glm::quat(1, 0, 0, 0), Entity* parent = nullptr);
  Entity* Instantiate(const std::string& templateName, const glm::vec3& position = glm::vec3(0),
                      const glm::quat& rotation = glm::quat(1, 0, 0, 0), Entity* parent = nullptr);
  // A copy of a live entity and everything below it, as a template would make
  // it (fields copied, handles into the tree re-pointed at the copy), under
  // `parent` with the same local placement, its hooks run.
  Entity* InstantiateCopy(const Entity& original, Entity* parent);
  // Makes a built (not yet live) entity tree part of the scene and runs its hooks.
  void Adopt(Entity* root);
  // Takes ownership of an entity tree built outside (the loader), not yet live.
  Entity* Own(std::unique_ptr<Entity> e);
  // Gives up a built tree that never went live (a template's prototype), in
  // pre-order; the engine forgets it.
  std::vector<std::unique_ptr<Entity>> Disown(Entity* root);

  void Destroy(Entity* e);  // at the end of the frame
  void Destroy(Component* c);
  void DestroyImmediate(Entity* e);
  void DestroyImmediate(Component* c);

  // Active entities only, in creation order.
  Entity* Find(const std::string& name) const;
  Entity* FindWithTag(const std::string& tag) const;
  void FindAllWithTag(const std::string& tag, std::vector<Entity*>& out) const;
  template <class T>
  T* FindComponent() const {
    for (const auto& e : entities_)
      if (e && e->activeInHierarchy())
        if (T* t = e->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Entity>>& entities() const { return entities_; }
  // Calls f for every live, active and enabled component in creation order.
  void ForEachActiveComponent(const std::function<void(Component&)>& f);

  // Loads replace the current scene at the end of the frame.
  void LoadScene(const std::string& name);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
  // Reads a scene file now and makes it current (start-up, tests).
  void LoadSceneNow(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }
  // The background load under way, or null (for the trace).
  const SceneLoadOperation* pendingLoad() const { return asyncLoad_.get(); }
  // Pieces of a background load built in the last frame (0: none under way).
  int lastLoadPieces() const { return lastLoadPieces_; }
  // A replay's recorded count for the next frame, in place of the budget (-1: the budget).
  void SetLoadPiecesForNextFrame(int pieces) { scriptedLoadPieces_ = pieces; }

  // One frame. unscaledDelta < 0 uses the configured fixed delta.
  void Frame(double unscaledDelta = -1);
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  void SetInputScript(InputScript script) { script_ = std::move(script); }
  // Hears every input event the engine takes, from the devices, a script or a
  // stand-in pilot, as the input layer and focus changes report them.
  void SetInputObserver(std::function<void(const InputEvent&)> observer) { inputObserver_ = std::move(observer); }
  void NoteInput(const InputEvent& e) {
    if (inputObserver_) inputObserver_(e);
  }
  // The last frame's delta as the clocks took it (seconds, before the cap).
  double lastFrameDelta() const { return lastFrameDelta_; }
  void SetApplicationFocus(bool focused);
  bool applicationFocused() const { return focused_; }
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Per-frame JSON lines: subsystems and the game add their own object.
  using TraceWriter = std::function<void(void* jsonObject)>;  // nlohmann::json*
  // With an owner, the section goes away with it (a scene's component that writes it).
  void AddTraceSection(const std::string& key, TraceWriter writer, Component* owner = nullptr);
  void EnableTrace(const std::string& path);
  void WriteTraceLine();
  // This frame's trace object (clocks and every section) into `jsonObject`.
  void BuildTraceLine(void* jsonObject);  // nlohmann::json*

  // Called by components.
  RoutineHandle StartRoutineFor(Component& owner, Routine r) {
    return routines_.Start(owner, std::move(r), time_, time_.frameCount);
  }
  void RegisterComponent(Component* c);

  // A call into a component threw and the frame went on (HookGuard.h): told on
  // stderr once per component type, call and entity, counted every time.
  void ReportException(Component& c, const char* where, const char* what);
  uint64_t exceptionsCaught() const { return exceptionsCaught_; }

 private:
  static constexpr size_t kReportedExceptionSites = 64;

  friend class Entity;
  friend class Component;

  struct SubsystemEntry {
    std::type_index type;
    std::unique_ptr<Subsystem> system;
  };

  void AdvanceClocks(double unscaledDelta);
  void DeliverScriptEvents();
  void RunStarts();
  void RunFixedSteps();
  void RunUpdates();
  void RunLateUpdates();
  void EndOfFrame();
  void SwapToStaged();
  void StageScene(const std::string& name);
  // Builds a piece or more of the background load's scene; true once all of it is.
  bool ContinueBackgroundBuild();
  // Drops a staged scene that will never be activated and ends its operation.
  void AbandonBackgroundLoad();
  void DestroyNow(Entity* e);
  void DestroyComponentNow(Component* c);
  void RunTeardownHooks(Component* c);  // OnDisable, routines stopped, OnDestroy
  void Compact();

  EngineConfig config_;
  Registry registry_;
  Assets assets_;
  Layers layers_;
  Random random_;
  Routines routines_;
  Time time_;
  std::vector<SubsystemEntry> subsystems_;

  std::vector<std::unique_ptr<Entity>> entities_;
  std::vector<Component*> components_;  // creation order; null slots compacted at frame end
  std::vector<Handle<Entity>> pendingEntityDestroys_;
  std::vector<Handle<Component>> pendingComponentDestroys_;
  bool needsCompact_ = false;

  std::string sceneName_;
  std::string pendingLoad_;
  std::shared_ptr<SceneLoadOperation> asyncLoad_;
  std::unique_ptr<StagedScene> staged_;
  int lastLoadPieces_ = 0;
  int scriptedLoadPieces_ = -1;

  InputScript script_;
  size_t scriptCursor_ = 0;
  std::function<void(const InputEvent&)> inputObserver_;
  double lastFrameDelta_ = 0;
  bool focused_ = true;
  bool quitRequested_ = false;
  double fixedAccumulator_ = 0;
  uint64_t exceptionsCaught_ = 0;
  std::vector<std::string> reportedExceptionSites_;

  struct TraceSection {
    std::string key;
    TraceWriter writer;
    Handle<Component> owner;
    bool owned = false;
  };
  std::vector<TraceSection> traceSections_;
  std::unique_ptr<struct TraceFile> trace_;
};

}  // namespace engine
