/*
 * Tests the life of entities and components: the order of their hooks, deferred and immediate
 * destruction, templates, routines and the change from one scene to another. Recorder components
 * write their hooks to a shared log, which the tests clear just before the step they look at and
 * then compare line by line. Scene changes are tried at once, at the end of a frame and in the
 * background, where a scene is built in pieces over several frames and stays hidden until it is
 * activated. Later tests also end, replace or break a load half-way and check that nothing of it
 * remains.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "tests/engine/core/CoreTestComponents.h"
#include "tests/support/TestSupport.h"

namespace {

using coretest::Log;
using coretest::Recorder;
using Lines = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared by the whole program, so lines left by another test would spoil the exact
    // comparisons.
    Log().clear();
    engine = testsupport::MakeEngine();
    coretest::RegisterAll(*engine);
  }
  void TearDown() override {
    // The engine goes first, because tearing down its entities can write OnDisable and OnDestroy
    // lines that the next line then clears.
    engine.reset();
    Log().clear();
  }
  std::unique_ptr<engine::Engine> engine;
};

TEST_F(Lifecycle, CreationThenFirstFrameThenPerFrameOrder) {
  engine->LoadSceneNow("core_hooks");
  // Each component gets OnCreate and OnEnable together before the next one is created, in the
  // order of the file.
  EXPECT_EQ(Log(), (Lines{"a1.OnCreate", "a1.OnEnable", "a2.OnCreate", "a2.OnEnable", "b1.OnCreate", "b1.OnEnable",
                          "keeper.OnCreate", "keeper.OnEnable"}));
  Log().clear();
  engine->Frame();
  // All the starts come before the first update, and all the updates before the first late update.
  EXPECT_EQ(Log(), (Lines{"a1.OnStart", "a2.OnStart", "b1.OnStart", "keeper.OnStart", "a1.OnUpdate", "a2.OnUpdate",
                          "b1.OnUpdate", "keeper.OnUpdate", "a1.OnLateUpdate", "a2.OnLateUpdate", "b1.OnLateUpdate",
                          "keeper.OnLateUpdate"}));
  Log().clear();
  engine->Frame();
  // The log begins with an update, so OnStart did not run again.
  EXPECT_EQ(Log().front(), "a1.OnUpdate");
}

TEST_F(Lifecycle, ReferencesResolveAfterTheWholeFile) {
  engine->LoadSceneNow("core_hooks");
  engine::Entity* b = engine->Find("B");
  ASSERT_NE(b, nullptr);
  auto* rb = b->GetComponent<Recorder>();
  EXPECT_EQ(rb->other.Get(), engine->Find("A"));
  EXPECT_EQ(rb->peer.Get(), engine->Find("A")->GetComponent<Recorder>());
  EXPECT_EQ(rb->peer->label, "a1");
}

TEST_F(Lifecycle, InactiveEntityRunsNoHooksUntilActivated) {
  engine->LoadSceneNow("core_hooks");
  engine->Frame();
  EXPECT_EQ(engine->Find("Off"), nullptr);  // Find sees active entities only
  engine::Entity* off = nullptr;
  // Find would miss an inactive entity, so this goes through the full list, which may hold empty
  // slots.
  for (const auto& e : engine->entities())
    if (e && e->name == "Off") off = e.get();
  ASSERT_NE(off, nullptr);
  Log().clear();
  off->SetActive(true);
  // OnCreate did not run at load; it waits for the first activation.
  EXPECT_EQ(Log(), (Lines{"off.OnCreate", "off.OnEnable"}));
  Log().clear();
  engine->Frame();
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "off.OnStart"), 1);
  Log().clear();
  off->SetActive(false);
  EXPECT_EQ(Log(), (Lines{"off.OnDisable"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesChildrenAndStopsTheirRoutines) {
  engine->LoadSceneNow("core_hooks");
  engine->Frame();
  engine::Entity* a = engine->Find("A");
  auto* b1 = engine->Find("B")->GetComponent<Recorder>();
  int steps = 0;
  // The counter is a parameter and not a capture: a coroutine keeps its parameters, but captures
  // live in the lambda object, which may be gone when it resumes.
  auto routine = [](int& n) -> engine::Routine {
    for (;;) {
      ++n;
      co_await engine::NextFrame();
    }
  };
  b1->StartRoutine(routine(steps));
  EXPECT_EQ(steps, 1);  // runs at once up to its first wait
  engine->Frame();
  EXPECT_EQ(steps, 2);
  Log().clear();
  a->SetActive(false);
  // B is a child of A, so its recorder is disabled too, after those of its parent.
  EXPECT_EQ(Log(), (Lines{"a1.OnDisable", "a2.OnDisable", "b1.OnDisable"}));
  EXPECT_FALSE(engine->Find("B"));
  engine->RunFrames(3);
  EXPECT_EQ(steps, 2);
  a->SetActive(true);
  engine->RunFrames(3);
  EXPECT_EQ(steps, 2);  // a stopped routine does not come back with its entity
  // Starting one on an inactive entity does nothing.
  a->SetActive(false);
  // The handle is false and the body does not run even up to its first wait, so the count stays at
  // 2.
  EXPECT_FALSE(b1->StartRoutine(routine(steps)));
  EXPECT_EQ(steps, 2);
}

TEST_F(Lifecycle, DeferredDestroyWaitsForTheEndOfTheFrameAndHandlesGoStale) {
  engine->LoadSceneNow("core_hooks");
  engine->Frame();
  engine::Handle<engine::Entity> a(engine->Find("A"));
  engine::Handle<Recorder> b1(engine->Find("B")->GetComponent<Recorder>());
  engine->Destroy(a.Get());
  // Destroy only marks the entity; handles stay good until the end of the next frame.
  EXPECT_TRUE(a);
  EXPECT_TRUE(a->destroyPending());
  Log().clear();
  engine->Frame();
  // Still updated in the frame it was destroyed in, then torn down children first.
  Lines tail(Log().end() - 6, Log().end());
  EXPECT_EQ(tail, (Lines{"b1.OnDisable", "b1.OnDestroy", "a1.OnDisable", "a1.OnDestroy", "a2.OnDisable",
                         "a2.OnDestroy"}));
  EXPECT_FALSE(a);
  EXPECT_FALSE(b1);
  EXPECT_EQ(b1.Get(), nullptr);
  Log().clear();
  engine->Frame();
  // rfind with position 0 tests whether the line begins with "a1".
  EXPECT_EQ(std::count_if(Log().begin(), Log().end(), [](auto& s) { return s.rfind("a1", 0) == 0; }), 0);
}

TEST_F(Lifecycle, DestroyImmediateIsAtOnceAndADestroyedComponentLeavesItsEntity) {
  engine->LoadSceneNow("core_hooks");
  engine->Frame();
  engine::Entity* a = engine->Find("A");
  // Takes the second of A's two recorders, so the first can be seen to stay.
  auto* a2 = a->GetComponents<Recorder>()[1];
  engine::Handle<Recorder> h(a2);
  engine->Destroy(a2);
  engine->Frame();
  EXPECT_FALSE(h);
  EXPECT_EQ(a->GetComponentsInChildren<Recorder>().size(), 2u);  // a1 and b1
  engine::Handle<engine::Entity> b(engine->Find("B"));
  engine->DestroyImmediate(b.Get());
  EXPECT_FALSE(b);
  // No frame has run since DestroyImmediate, so the parent lost its child inside the call.
  EXPECT_EQ(a->transform().childCount(), 0);
  EXPECT_EQ(engine->Find("B"), nullptr);
}

TEST_F(Lifecycle, InstantiateNamesTheCopyLikeItsTemplateAndRunsHooksBeforeReturning) {
  engine->LoadSceneNow("core_second");
  engine->Frame();
  Log().clear();
  engine::Entity* parent = engine->Find("Second");
  engine::Entity* p = engine->Instantiate("core_plane", {5, 0, 0}, engine::Transform::QuatFromEuler({0, 90, 0}), parent);
  EXPECT_EQ(p->name, "core_plane");
  EXPECT_EQ(p->parent(), parent);
  EXPECT_NEAR(p->transform().position().x, 5, 1e-5);
  // The log is full before any frame runs, and the parent's hooks come before the child's.
  EXPECT_EQ(Log(), (Lines{"tmpl.OnCreate", "tmpl.OnEnable", "wing.OnCreate", "wing.OnEnable"}));
  // Each copy's internal references point into that copy.
  engine::Entity* q = engine->Instantiate("core_plane");
  auto* pr = p->GetComponent<Recorder>();
  auto* qr = q->GetComponent<Recorder>();
  // The template's reference to its wing must be turned into one to the copy's wing, or two planes
  // would share a part.
  EXPECT_EQ(pr->peer.Get(), p->FindChild("Wing")->GetComponent<Recorder>());
  EXPECT_EQ(qr->peer.Get(), q->FindChild("Wing")->GetComponent<Recorder>());
  EXPECT_NE(pr->peer.Get(), qr->peer.Get());
}

TEST_F(Lifecycle, AddComponentAtRunTimeRunsCreationInsideTheCall) {
  engine->LoadSceneNow("core_second");
  Log().clear();
  auto* r = engine->Find("Second")->AddComponent<Recorder>();
  // The label is still the default "r", since the hooks run before AddComponent returns.
  EXPECT_EQ(Log(), (Lines{"r.OnCreate", "r.OnEnable"}));
  r->SetEnabled(false);
  r->SetEnabled(true);
  EXPECT_EQ(Log(), (Lines{"r.OnCreate", "r.OnEnable", "r.OnDisable", "r.OnEnable"}));
}

TEST_F(Lifecycle, ComponentMadeDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
  engine->LoadSceneNow("core_second");
  engine->Frame();
  struct Spawner : engine::Component {
    bool done = false;
    void OnUpdate() override {
      // Without the flag a new recorder would be added in each update.
      if (done) return;
      done = true;
      auto* r = entity().AddComponent<Recorder>();
      r->label = "late";
    }
  };
  engine->Find("Second")->AddComponent<Spawner>();
  Log().clear();
  engine->Frame();
  // The component is made in the middle of the update pass: its creation shows in this frame, its
  // first update not before the next.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "r.OnCreate"), 1);  // label set after creation
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "late.OnUpdate"), 0);
  Log().clear();
  engine->Frame();
  auto start = std::find(Log().begin(), Log().end(), "late.OnStart");
  auto update = std::find(Log().begin(), Log().end(), "late.OnUpdate");
  ASSERT_NE(start, Log().end());
  EXPECT_LT(start, update);
}

TEST_F(Lifecycle, SceneLoadReplacesAllButPersistentEntitiesAtTheEndOfTheFrame) {
  engine->LoadSceneNow("core_hooks");
  engine->Frame();
  engine->LoadScene("core_second");
  // LoadScene only asks for the change; the old scene stays whole until the end of the frame.
  EXPECT_NE(engine->Find("A"), nullptr);
  engine->Frame();
  EXPECT_EQ(engine->Find("A"), nullptr);
  EXPECT_NE(engine->Find("Second"), nullptr);
  // Keeper came with the first scene and is persistent, so it outlives the change.
  EXPECT_NE(engine->Find("Keeper"), nullptr);
  EXPECT_EQ(engine->sceneName(), "core_second");
  EXPECT_NEAR(engine->time().sceneTime, 0.0, 1e-9);
}

TEST_F(Lifecycle, BackgroundLoadWithHeldActivationRunsNothingUntilAllowed) {
  engine->LoadSceneNow("core_hooks");
  engine->Frame();
  auto op = engine->LoadSceneAsync("core_second");
  op->allowSceneActivation = false;
  Log().clear();
  for (int i = 0; i < 5; ++i) {
    engine->Frame();
    EXPECT_LT(op->progress, 1.0f);
    EXPECT_FALSE(op->isDone);
  }
  // Building fills the progress up to 0.9; the rest comes with activation.
  EXPECT_NEAR(op->progress, 0.9f, 1e-6);
  for (const auto& line : Log()) EXPECT_EQ(line.rfind("second.", 0), std::string::npos) << line;
  EXPECT_EQ(engine->Find("Second"), nullptr);
  EXPECT_NE(engine->Find("A"), nullptr);

  // A routine waiting for the load resumes once it is done.
  bool resumed = false;
  auto waiter = [](std::shared_ptr<engine::SceneLoadOperation> o, bool& flag) -> engine::Routine {
    co_await engine::WaitForLoad(o);
    flag = true;
  };
  // The routine runs on Keeper because it survives the change; on an entity of the old scene it
  // would be stopped with its owner.
  engine->Find("Keeper")->GetComponent<Recorder>()->StartRoutine(waiter(op, resumed));
  op->allowSceneActivation = true;
  engine->Frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_NE(engine->Find("Second"), nullptr);
  EXPECT_EQ(engine->Find("A"), nullptr);
  // The new scene comes in at the end of the frame before, so the waiter gets its turn in this
  // one.
  engine->Frame();
  EXPECT_TRUE(resumed);
}

TEST_F(Lifecycle, ALoadThatReplacesAHeldBackgroundLoadEndsItAndLeavesNothingOfIt) {
  engine->LoadSceneNow("core_hooks");
  engine->Frame();
  auto op = engine->LoadSceneAsync("core_second");
  op->allowSceneActivation = false;
  engine->RunFrames(2);
  ASSERT_NEAR(op->progress, 0.9f, 1e-6);
  bool resumed = false;
  auto waiter = [](std::shared_ptr<engine::SceneLoadOperation> o, bool& flag) -> engine::Routine {
    co_await engine::WaitForLoad(o);
    flag = true;
  };
  engine->Find("Keeper")->GetComponent<Recorder>()->StartRoutine(waiter(op, resumed));

  engine->LoadScene("core_hooks");
  engine->Frame();
  EXPECT_TRUE(op->isDone);
  // A cancelled load also counts as done. Otherwise a routine waiting for it would never resume.
  EXPECT_TRUE(op->cancelled);
  engine->Frame();
  EXPECT_TRUE(resumed);
  for (const auto& e : engine->entities()) EXPECT_TRUE(!e || e->name != "Second") << "the staged scene is still held";
  EXPECT_EQ(engine->sceneName(), "core_hooks");
}

// A scene of `roots` entities, the first with three children; the first
// refers to the last (declared later) and the last back to the first. With
// `brokenAt` >= 0 that root names a type nobody registered.
std::string ManyEntities(int roots, int brokenAt = -1) {
  std::string s = R"({ "layers": ["Big"], "entities": [)";
  for (int i = 0; i < roots; ++i) {
    std::string type = i == brokenAt ? "NoSuchComponent" : "Recorder";
    // The first root refers forward to an entity not yet built and the last refers back to a
    // component, so both directions and both kinds of reference are covered.
    std::string fields = i == 0 ? R"(, "other": "#e)" + std::to_string(roots - 1) + "\""
                         : i == roots - 1 ? R"(, "peer": "#e0/Recorder")" : "";
    s += std::string(i ? "," : "") + R"({ "id": "e)" + std::to_string(i) + R"(", "name": "e)" + std::to_string(i) +
         R"(", "components": [{ "type": ")" + type + R"(", "label": "e)" + std::to_string(i) + "\"" + fields + "}]";
    if (i == 0)
      s += R"(, "children": [{ "name": "c0", "children": [{ "name": "c0a" }] }, { "name": "c1" }])";
    s += "}";
  }
  return s + "] }";
}

// Adds a folder for scenes written by the test and starts each test in a running "core_hooks" with
// an empty log. The helpers rely on the names and labels of generated roots beginning with "e",
// which those of the running scene do not.
struct BackgroundLoad : Lifecycle {
  testsupport::TempDir dir;
  void SetUp() override {
    Lifecycle::SetUp();
    std::filesystem::create_directories(dir.File("scenes"));
    engine->assets().AddDir(dir.path());
    engine->LoadSceneNow("core_hooks");
    engine->Frame();
    Log().clear();
  }
  void Write(const std::string& scene, const std::string& text) { testsupport::WriteFile(dir.File("scenes/" + scene + ".json"), text); }
  bool SceneRan() const {
    for (const auto& line : Log())
      if (line.rfind("e", 0) == 0) return true;
    return false;
  }
  bool AnyOf(const std::string& prefix) const {
    // Searches the engine's whole list and not Find, which does not show entities of a scene that
    // is still being built.
    for (const auto& e : engine->entities())
      if (e && e->name.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

// 40 roots and 3 children: 43 entities, plus reading the file, its sections
// and its references: 46 pieces, at 0.5 ms each against the priority's budget.
TEST_F(BackgroundLoad, BuildsABoundedAmountPerFrameAndNothingRunsBeforeActivation) {
  struct Case {
    engine::LoadingPriority priority;
    int piecesPerFrame;
  };
  Write("big", ManyEntities(40));
  for (const Case& c : {Case{engine::LoadingPriority::Low, 4}, Case{engine::LoadingPriority::BelowNormal, 8},
                        Case{engine::LoadingPriority::Normal, 20}, Case{engine::LoadingPriority::High, 100}}) {
    SCOPED_TRACE(c.piecesPerFrame);
    // Each priority starts again from the small scene, so "big" is built anew each time.
    engine->LoadSceneNow("core_hooks");
    engine->Frame();
    Log().clear();
    engine->backgroundLoadingPriority = c.priority;
    auto op = engine->LoadSceneAsync("big");
    op->allowSceneActivation = false;
    EXPECT_EQ(engine->pendingLoad(), op.get());
    const int total = 46;
    // Rounds up: 46 pieces at 4 a frame take 12 frames, at 8 six, at 20 three and at 100 one.
    const int frames = (total + c.piecesPerFrame - 1) / c.piecesPerFrame;
    float last = -1;
    for (int f = 1; f <= frames; ++f) {
      engine->Frame();
      const int built = std::min(total, f * c.piecesPerFrame);
      // The last frame builds only what is left: at 4 a frame, 44 pieces are done after eleven
      // frames and the twelfth builds 2.
      EXPECT_EQ(engine->lastLoadPieces(), built - (f - 1) * c.piecesPerFrame) << "frame " << f;
      // Progress follows the share of pieces built; after one frame at 4 pieces it is 0.9 x 4 /
      // 46, about 0.078.
      EXPECT_NEAR(op->progress, 0.9f * built / total, 1e-5f) << "frame " << f;
      EXPECT_GT(op->progress, last);
      last = op->progress;
    }
    engine->RunFrames(3);
    EXPECT_FLOAT_EQ(op->progress, 0.9f) << "held until it is allowed";
    EXPECT_FALSE(op->isDone);
    EXPECT_FALSE(SceneRan()) << "nothing of it runs before";
    EXPECT_EQ(engine->Find("e0"), nullptr);
    // The layers named in the file stay unknown to the running scene until activation.
    EXPECT_EQ(engine->layers().NameToLayer("Big"), -1);

    op->allowSceneActivation = true;
    engine->Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1);
    EXPECT_EQ(engine->pendingLoad(), nullptr);
    EXPECT_EQ(engine->sceneName(), "big");
    // Made in the file's order, each entity before its children.
    std::vector<std::string> order;
    for (const auto& e : engine->entities())
      if (e && e->name != "Keeper") order.push_back(e->name);
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5),
              (std::vector<std::string>{"e0", "c0", "c0a", "c1", "e1"}));
    // References, to entities built in earlier and later frames, resolve once all is built.
    EXPECT_EQ(engine->Find("e0")->GetComponent<Recorder>()->other.Get(), engine->Find("e39"));
    EXPECT_EQ(engine->Find("e39")->GetComponent<Recorder>()->peer.Get(), engine->Find("e0")->GetComponent<Recorder>());
    auto first = std::find_if(Log().begin(), Log().end(), [](const std::string& l) { return l[0] == 'e'; });
    ASSERT_NE(first, Log().end());
    // The first hook of the new scene belongs to the first root in the file, although all of its
    // entities were built long before.
    EXPECT_EQ(*first, "e0.OnCreate");
  }
}

// A run that ends while a scene is half built (a short headless run from the
// start-up) leaves nothing behind and frees each entity once.
TEST_F(BackgroundLoad, AnEngineEndingInTheMiddleOfABuildFreesWhatItBuiltOnce) {
  Write("big", ManyEntities(40));
  engine->backgroundLoadingPriority = engine::LoadingPriority::Low;
  auto op = engine->LoadSceneAsync("big");
  engine->RunFrames(3);
  ASSERT_GT(op->progress, 0);
  ASSERT_LT(op->progress, 0.9f) << "still being built";
  // Destroys the engine inside the test, with the build unfinished. The reset in TearDown then
  // finds an empty pointer and does nothing.
  engine.reset();
}

TEST_F(BackgroundLoad, AllowedAtOnceTheSceneComesInTheFrameItIsBuiltAndAReplayMaySetThePieces) {
  Write("big", ManyEntities(39));  // 45 pieces
  engine->backgroundLoadingPriority = engine::LoadingPriority::Normal;
  auto op = engine->LoadSceneAsync("big");
  // The set number holds for one frame: 5, then 20 and 20 from the budget, make the 45 pieces, and
  // the scene comes in on the third frame.
  engine->SetLoadPiecesForNextFrame(5);  // as a recorded window built it
  engine->Frame();
  EXPECT_EQ(engine->lastLoadPieces(), 5);
  engine->Frame();
  EXPECT_EQ(engine->lastLoadPieces(), 20) << "back to the budget";
  engine->Frame();
  EXPECT_EQ(engine->lastLoadPieces(), 20);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(engine->sceneName(), "big");

  // Measured (a window): each frame builds at least a piece, and the load ends.
  engine->measuredLoadBudget = true;
  auto again = engine->LoadSceneAsync("core_second");
  for (int i = 0; i < 100 && !again->isDone; ++i) {
    engine->Frame();
    if (!again->isDone) {
      EXPECT_GE(engine->lastLoadPieces(), 1);
    }
  }
  EXPECT_EQ(engine->sceneName(), "core_second");
}

TEST_F(BackgroundLoad, ABrokenFileStillEndsTheRunAndLeavesNothingOfIt) {
  struct Case {
    const char* name;
    std::string text;
  };
  std::string badReference = ManyEntities(30);
  // 12 is the length of "#e0/Recorder", so the whole reference is swapped and the file stays valid
  // JSON.
  badReference.replace(badReference.find("#e0/Recorder"), 12, "#nobody");
  for (const Case& c : {Case{"a type nobody registered", ManyEntities(30, 20)}, Case{"a reference to nobody", badReference},
                        Case{"not JSON", "{ \"entities\": ["}}) {
    SCOPED_TRACE(c.name);
    Write("broken", c.text);
    engine->backgroundLoadingPriority = engine::LoadingPriority::Low;
    auto op = engine->LoadSceneAsync("broken");
    bool threw = false;
    // 30 roots, 3 children and the 3 other pieces make 36, or 9 frames at 4 pieces each. 20 frames
    // therefore reach even a fault found at the very end.
    for (int i = 0; i < 20 && !threw; ++i) {
      try {
        engine->Frame();
      } catch (const engine::LoadError& e) {
        threw = true;
        EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
      }
    }
    EXPECT_TRUE(threw);
    // The failed load is closed as well as reported, so the engine has no pending load and can run
    // the next frame.
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine->pendingLoad(), nullptr);
    EXPECT_FALSE(AnyOf("e")) << "what it had built is gone";
    EXPECT_FALSE(SceneRan());
    engine->Frame();
    EXPECT_EQ(engine->sceneName(), "core_hooks") << "the scene that ran goes on";
  }
}

TEST_F(BackgroundLoad, ALoadAskedForWhileAnotherIsBeingBuiltEndsItAndLeavesNothingOfIt) {
  Write("big", ManyEntities(40));
  Write("other", R"({ "entities": [{ "name": "Other", "components": [{ "type": "Recorder", "label": "other" }] }] })");
  for (bool immediate : {true, false}) {
    SCOPED_TRACE(immediate ? "LoadScene" : "LoadSceneAsync");
    engine->LoadSceneNow("core_hooks");
    engine->backgroundLoadingPriority = engine::LoadingPriority::Low;
    auto first = engine->LoadSceneAsync("big");
    // 12 of the 46 pieces are built, so there are entities to clean up when the next load arrives.
    engine->RunFrames(3);  // a quarter built
    ASSERT_TRUE(AnyOf("e"));
    bool resumed = false;
    auto waiter = [](std::shared_ptr<engine::SceneLoadOperation> o, bool& flag) -> engine::Routine {
      co_await engine::WaitForLoad(o);
      flag = true;
    };
    engine->Find("Keeper")->GetComponent<Recorder>()->StartRoutine(waiter(first, resumed));
    std::shared_ptr<engine::SceneLoadOperation> second;
    if (immediate)
      engine->LoadScene("other");
    else
      second = engine->LoadSceneAsync("other");
    // The small scene is one entity and the 3 other pieces, which fits one frame at this priority;
    // the remaining frames let the waiter resume.
    for (int i = 0; i < 5; ++i) engine->Frame();
    EXPECT_TRUE(first->isDone);
    EXPECT_TRUE(first->cancelled);
    EXPECT_TRUE(resumed) << "its waiter resumes";
    EXPECT_FALSE(AnyOf("e")) << "nothing of the abandoned scene is held";
    EXPECT_FALSE(SceneRan());
    EXPECT_EQ(engine->sceneName(), "other");
    if (second) {
      EXPECT_TRUE(second->isDone);
      // Only the load that was pushed aside is marked cancelled, not the one that replaced it.
      EXPECT_FALSE(second->cancelled);
    }
  }
}

TEST_F(Lifecycle, SceneLayersBelongToTheSceneAndSurvivorsKeepTheirsByName) {
  engine->LoadSceneNow("core_layers_a");
  const engine::Layers& layers = engine->layers();
  EXPECT_EQ(layers.NameToLayer("Alpha"), 1);
  engine::Entity* keeper = engine->Find("Keeper");
  // "Shared" has number 2 in this scene, after "Alpha".
  EXPECT_EQ(keeper->layer, 2);

  auto op = engine->LoadSceneAsync("core_layers_b");
  op->allowSceneActivation = false;
  engine->RunFrames(3);  // staged: its layers are not the running scene's yet
  EXPECT_EQ(engine->layers().NameToLayer("Beta"), -1);
  EXPECT_EQ(engine->layers().NameToLayer("Alpha"), 1);

  op->allowSceneActivation = true;
  engine->Frame();
  ASSERT_EQ(engine->sceneName(), "core_layers_b");
  EXPECT_EQ(engine->layers().NameToLayer("Alpha"), -1);
  EXPECT_EQ(engine->layers().NameToLayer("Beta"), 2);
  EXPECT_EQ(engine->Find("B")->layer, 2);
  // The number changes from 2 to 1 while the name stays the same. Keeping the old number would
  // have moved Keeper to "Beta".
  EXPECT_EQ(keeper->layer, 1);  // "Shared" is first in this scene

  engine->LoadSceneNow("core_second");  // names no layers: only Default is left
  EXPECT_EQ(engine->layers().count(), 1);
  // A survivor whose layer name is missing from the new scene falls back to layer 0.
  EXPECT_EQ(keeper->layer, 0);
}

}  // namespace
