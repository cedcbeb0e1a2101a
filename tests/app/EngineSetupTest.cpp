// The frame's contract, pinned through the engine as the game runs it: every
// layer installed, one frame stepping a scene whose components log each hook.
#include "app/EngineSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/InputScript.h"
#include "engine/core/SceneLoader.h"
#include "tests/support/TestSupport.h"

namespace {

// One log shared by the components and the subsystem, so their calls land in a single sequence.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
// Limits the notes to the frame under test; setup before it and later frames add nothing through
// Note.
bool FirstFrame(engine::Engine& e) { return e.time().frameCount == 1; }

class Probe : public engine::Component {
 public:
  void Note(const std::string& what) {
    if (FirstFrame(engine())) Log().push_back(what);
  }
  void AnimationEvent() { Note("animation event"); }
  // The routine has to start before the first frame runs. Started during it, NextFrame would
  // resume in the second frame, where Note drops the entry.
  void OnEnable() override { StartRoutine(Waits()); }
  void OnStart() override { Note("OnStart"); }
  void OnApplicationFocus(bool) override { Note("OnApplicationFocus"); }
  void OnFixedUpdate() override { Note("OnFixedUpdate"); }
  void OnTriggerEnter(engine::Collider&) override { Note("OnTriggerEnter"); }
  // Asks for a destroy and a scene load in the middle of the frame. The expected log has their
  // effects at the very end, which shows that both are deferred. The frame check keeps the
  // requests from being repeated.
  void OnUpdate() override {
    if (!FirstFrame(engine())) return;
    Note("OnUpdate");
    engine().Destroy(engine().Find("Victim"));
    engine().LoadScene("physics_empty");
  }
  void OnLateUpdate() override { Note("OnLateUpdate"); }
  void OnPreCull() override { Note("OnPreCull"); }
  void OnPreRender() override { Note("OnPreRender"); }
  ImagePass DeclareImagePass(const engine::Material*&) const override { return ImagePass::Other; }
  bool OnRenderImage(engine::RenderTarget&, engine::RenderTarget&) override {
    Note("OnRenderImage");
    return false;
  }
  // Resumes twice within the first frame: once between the update and the animators, and once
  // after rendering.
  engine::Routine Waits() {
    co_await engine::NextFrame();
    Note("routine");
    co_await engine::WaitForEndOfFrame();
    Note("routine at the end of the frame");
  }
};

class Victim : public engine::Component {
 public:
  // Logs without a frame check, so a destroy at any other moment before the comparison would show
  // up too.
  void OnDestroy() override { Log().push_back("OnDestroy"); }
};

// Added after every layer, so each of its calls marks the end of that step.
class StepProbe : public engine::Subsystem {
 public:
  // Each hook notes the end of its step because the layers' own work comes first: the physics
  // layer's OnTriggerEnter, for example, is expected before "fixed step".
  void OnPollInput(engine::Engine& e) override { Note(e, "input polled"); }
  void OnScriptEvent(engine::Engine& e, const engine::InputEvent&) override { Note(e, "script event"); }
  void OnInputReady(engine::Engine& e) override { Note(e, "input ready"); }
  void OnFixedStep(engine::Engine& e, float) override { Note(e, "fixed step"); }
  void OnAfterUpdate(engine::Engine& e) override { Note(e, "animators advanced"); }
  void OnRender(engine::Engine& e) override { Note(e, "rendered"); }
  void OnEndOfFrame(engine::Engine& e) override { Note(e, "end of frame"); }
  void OnSceneUnloading(engine::Engine&) override { Log().push_back("scene swap"); }

 private:
  static void Note(engine::Engine& e, const std::string& what) {
    if (FirstFrame(e)) Log().push_back(what);
  }
};

TEST(EngineSetup, AFrameRunsItsStepsInTheirOrder) {
  // The log is static and outlives a single run of the test, so leftovers would spoil the
  // comparison.
  Log().clear();
  auto engine = testsupport::MakeEngine();
  app::InstallEngineLayers(*engine, app::EngineSetup{});
  // Registered as an operation so that the animation clip's event can call the method by name.
  engine->registry().Register<Probe>("FrameProbe").Operation("AnimationEvent", &Probe::AnimationEvent);
  engine->registry().Register<Victim>("FrameVictim");
  engine->AddSubsystem(std::make_unique<StepProbe>());
  // Both lines are due at time 0 and so fall into the first frame: the key press gives "script
  // event", the lost focus gives "OnApplicationFocus".
  engine->SetInputScript(engine::InputScript::Parse("0 key down Left\n0 focus lost\n", "order.script"));
  // Neither sphere is given a position, so the two triggers overlap from the start and the first
  // physics step already reports an enter. The Probe's body is kinematic and without gravity, so
  // it stays put. The camera and the animator are there for the render hooks and the animation
  // event.
  const char* scene = R"({ "entities": [
    { "name": "Probe", "components": [
      { "type": "FrameProbe" }, { "type": "Camera" },
      { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
      { "type": "SphereCollider", "radius": 1, "isTrigger": true },
      { "type": "Animator", "states": [{ "name": "Tick", "clip": "anim:frame_tick" }], "defaultState": "Tick" } ] },
    { "name": "Zone", "components": [{ "type": "SphereCollider", "radius": 1, "isTrigger": true }] },
    { "name": "Victim", "components": [{ "type": "FrameVictim" }] }
  ] })";
  for (engine::Entity* e : engine::SceneLoader::BuildSceneFromText(*engine, scene, "order.json")) engine->Adopt(e);

  engine->Frame(0.03);  // long enough for one fixed step
  const std::vector<std::string> expected = {
      "input polled",                     // 1. input and focus, then the input is complete
      "script event",
      "OnApplicationFocus",
      "input ready",
      "OnStart",                          // 2.
      "OnFixedUpdate",                    // 3. fixed step: hooks, the physics step and its events
      "OnTriggerEnter",
      "fixed step",
      "OnUpdate",                         // 4.
      "routine",                          // 5.
      "animation event",                  // 6.
      "animators advanced",
      "OnLateUpdate",                     // 7.
      "OnPreCull",                        // 8.
      "OnPreRender",
      "OnRenderImage",
      "rendered",
      "routine at the end of the frame",  // 9. end-of-frame routines, deferred destroys, the scene swap
      "end of frame",
      "OnDestroy",
      "scene swap",
  };
  // Compares the whole sequence, so a missing, extra or swapped call fails.
  EXPECT_EQ(Log(), expected);
  // The scene asked for in OnUpdate is already the current one when Frame returns.
  EXPECT_EQ(engine->sceneName(), "physics_empty");
}

}  // namespace
