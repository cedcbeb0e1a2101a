/*
 * Plays clips on entities of a running engine and checks the poses, events and state changes they
 * lead to; further tests check that bad clips and scenes are refused with a useful message. Most
 * tests start from one loaded panel whose animator moves a title, fades an image and calls
 * operations on a counting component. The others build entities by hand, push a state with its
 * clip into the animator, and only then call Play with that state's name. Time passes only when a
 * test runs frames, so whatever is checked before the first frame was done by the call itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::Animator;
using uitest::UiTestCounter;

// Loads the animated panel and keeps pointers into its entity, valid only while that entity lives.
// The animation types are registered before Load, because the scene holds an Animator. Tests
// switch the panel on themselves, so that they control the moment of activation.
struct AnimFixture : uitest::UiFixture {
  engine::Entity* panel = nullptr;
  Animator* animator = nullptr;
  UiTestCounter* counter = nullptr;
  AnimFixture() {
    engine::RegisterAnim(*engine);
    Load("ui/animated_panel.json");
    panel = &Find("Panel");
    animator = panel->GetComponent<Animator>();
    counter = panel->GetComponent<UiTestCounter>();
  }
  float alpha() const { return panel->GetComponent<engine::UIImage>()->color.a; }
  glm::vec2 title() { return Find("Title").GetComponent<engine::RectTransform>()->anchoredPosition(); }
  // Adding 0.5 rounds to the nearest frame where the cast alone would cut off. 0.9f is slightly
  // below 0.9, so times 60 it gives 53.999998: the cast would run 53 frames, this runs 54.
  void RunFor(double seconds) { engine->RunFrames(static_cast<int>(seconds * 60 + 0.5)); }
};

TEST(Animator, InterfaceAnimationRunsOnRealTimeWhilePaused) {
  AnimFixture f;
  f.panel->SetActive(true);
  // Stops scaled time while real time goes on with the frames. Only an animator that runs on real
  // time moves from here.
  f.engine->SetTimeScale(0);
  const double start = f.engine->time().realTime;
  f.animator->Play("Show");
  f.RunFor(0.25);
  // The end event comes at 0.5 s, so 0.25 s is halfway: the title has gone from -100 to -50 and
  // alpha from 0 to 0.5.
  EXPECT_NEAR(f.title().y, -50, 2);
  EXPECT_NEAR(f.alpha(), 0.5f, 0.04f);
  EXPECT_TRUE(f.Find("Badge").activeSelf());
  f.RunFor(2);
  ASSERT_EQ(f.counter->endedAt.size(), 1u) << "the event fires once";
  // An event fires in the frame that reaches its time, so it may come up to one frame of 1/60 s
  // late; 1e-6 allows for rounding.
  EXPECT_NEAR(f.counter->endedAt[0] - start, 0.5, 1.0 / 60 + 1e-6);
  EXPECT_EQ(f.title(), glm::vec2(0, 0));
  EXPECT_TRUE(f.animator->finished());

  // The same clip on scaled time stands still at time scale 0.
  f.animator->updateMode = engine::AnimatorUpdateMode::Normal;
  // Show is still the current state, and a plain Play would leave it where it is; PlayFromStart
  // rewinds it. The event count then stays at the 1 from the first run, since no scaled time
  // passes.
  f.animator->PlayFromStart("Show");
  f.RunFor(1);
  EXPECT_EQ(f.animator->stateTime(), 0);
  EXPECT_EQ(f.title(), glm::vec2(0, -100));
  EXPECT_EQ(f.counter->Calls("AnimationEnded"), 1);
}

TEST(Animator, PlayingTheCurrentStateContinuesIt) {
  AnimFixture f;
  f.panel->SetActive(true);
  f.animator->Play("Show");
  f.RunFor(0.3);
  float t = f.animator->stateTime();
  f.animator->Play("Show");
  // Exact equality is meant: Play on the current state neither rewinds nor advances it.
  EXPECT_EQ(f.animator->stateTime(), t);
  f.RunFor(0.1);
  f.animator->Play("Show");
  f.RunFor(1);
  EXPECT_EQ(f.counter->Calls("AnimationEnded"), 1);
  // Another state and back starts it again.
  f.animator->Play("Hide");
  // No frame runs between Hide and Show, so the change of state alone resets the time, and the
  // first pose with alpha 0 is written during Play.
  f.animator->Play("Show");
  EXPECT_EQ(f.animator->stateTime(), 0);
  EXPECT_EQ(f.alpha(), 0);
}

TEST(Animator, PlayOnTheFrameOfActivationShowsAtOnce) {
  // Covers both orders within one frame: Play before SetActive, and Play after it. No frame runs
  // before the checks, so these two calls must apply the pose between them.
  for (bool playFirst : {false, true}) {
    AnimFixture f;
    f.Frame();
    f.animator->PlayFromStart("Hide");  // leaves the panel opaque until shown
    if (playFirst) f.animator->Play("Show");
    f.panel->SetActive(true);
    if (!playFirst) f.animator->Play("Show");
    // The first pose is there before any frame draws the panel.
    EXPECT_EQ(f.alpha(), 0) << playFirst;
    EXPECT_EQ(f.title(), glm::vec2(0, -100)) << playFirst;
    EXPECT_FALSE(f.Find("Badge").activeSelf()) << playFirst;
    f.RunFor(1);
    EXPECT_EQ(f.counter->Calls("AnimationEnded"), 1) << playFirst;
  }
}

TEST(Animator, TriggersWaitForTheirStateAndClipsHandOver) {
  AnimFixture f;
  f.panel->SetActive(true);
  f.animator->Play("Pulse");
  // Pulse has no transition for this trigger, so it stays pending instead of being dropped. The
  // next frame spent in Show takes it and moves on to Hide. Taking it uses it up, which is why the
  // second Show stays for all 6 frames.
  f.animator->SetTrigger("Close");
  f.RunFor(0.1);
  EXPECT_EQ(f.animator->currentState(), "Pulse") << "no transition from Pulse";
  f.animator->Play("Show");
  f.Frame();
  EXPECT_EQ(f.animator->currentState(), "Hide") << "the waiting trigger is taken in Show";
  f.animator->Play("Show");
  f.RunFor(0.1);
  EXPECT_EQ(f.animator->currentState(), "Show") << "and used up";

  f.animator->Play("Flash");
  f.Frame();
  EXPECT_EQ(f.panel->GetComponent<engine::UIImage>()->color, glm::vec4(1));
  // With the frame above this makes 10 frames, about 0.17 s into Flash. The 6 frames after it pass
  // the clip's end, and the animator goes on to Pulse without a Play or a trigger.
  f.RunFor(0.15);
  EXPECT_NEAR(f.panel->GetComponent<engine::UIImage>()->color.a, 128 / 255.0f, 1e-5f) << "a step key holds";
  f.RunFor(0.1);
  EXPECT_EQ(f.animator->currentState(), "Pulse");
}

TEST(Animator, LoopingClipFiresItsEventEveryCycle) {
  AnimFixture f;
  f.panel->SetActive(true);
  f.animator->Play("Pulse");
  // 2.1 s is 126 frames. Four calls show that the event is armed again each time the clip wraps,
  // and the scale limit shows that the wrap does not overshoot the largest key.
  f.RunFor(2.1);
  EXPECT_EQ(f.counter->Calls("Count"), 4);
  EXPECT_LE(f.Find("Title").transform().localScale().x, 1.2f + 1e-5f);
}

// The direction arrows are sprites in the world, faded and shrunk by their own animator.
TEST(Animator, FadesWorldSpritesToo) {
  AnimFixture f;
  engine::RegisterRenderTypes(*f.engine);
  engine::Entity* indicator = f.engine->CreateEntity("Indicator");
  engine::Entity* arrow = f.engine->CreateEntity("Arrow", indicator);
  auto* sprite = arrow->AddComponent<engine::SpriteRenderer>();
  auto* anim = indicator->AddComponent<Animator>();
  // The state is built by hand, so its clip is fetched here, and it has to be in the list before
  // Play asks for it by name. The animator sits on the parent, while the sprite and scale it
  // changes belong to the child.
  anim->states.push_back({"Hide", {"test_arrow_hide", f.engine->assets().Get<engine::AnimationClip>("test_arrow_hide")}, 1, ""});
  anim->Play("Hide");
  f.RunFor(0.1);
  EXPECT_NEAR(sprite->color.a, 0.5f, 0.05f);
  f.RunFor(0.2);
  EXPECT_EQ(sprite->color.a, 0);
  EXPECT_EQ(arrow->transform().localScale(), glm::vec3(0.5f));
}

// Arrows and carousel marks spin with a rotation track: local Euler degrees,
// each component interpolated on its own.
TEST(Animator, RotationTrackTurnsTheLocalRotationByEulerDegrees) {
  struct Case {
    const char* name;
    const char* interpolation;
    glm::vec3 from, to;
    float at;  // seconds into the one-second clip
    glm::vec3 expected;
  };
  // Smooth follows 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625, times 100 gives 15.625.
  // From 350 to 10 the plain number is interpolated, so halfway is 180; a shortest-path blend of
  // rotations would pass through 0 instead.
  const Case cases[] = {
      {"a quarter of a whole turn", "linear", {0, 0, 0}, {0, 360, 0}, 0.25f, {0, 90, 0}},
      {"half a whole turn", "linear", {0, 0, 0}, {0, 360, 0}, 0.5f, {0, 180, 0}},
      {"three quarters of a whole turn", "linear", {0, 0, 0}, {0, 360, 0}, 0.75f, {0, 270, 0}},
      {"the whole turn ends where it began", "linear", {0, 0, 0}, {0, 360, 0}, 1, {0, 0, 0}},
      {"each axis on its own", "linear", {0, 0, 0}, {90, 0, -90}, 0.5f, {45, 0, -45}},
      {"350 to 10 goes back the long way", "linear", {0, 350, 0}, {0, 10, 0}, 0.5f, {0, 180, 0}},
      {"smooth eases in", "smooth", {0, 0, 0}, {0, 0, 100}, 0.25f, {0, 0, 15.625f}},
      {"step holds the first key", "step", {10, 20, 30}, {0, 0, 0}, 0.9f, {10, 20, 30}},
      {"before the first key", "linear", {10, 20, 30}, {0, 0, 0}, 0, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnimFixture f;
    engine::Entity* indicator = f.engine->CreateEntity("Indicator");
    engine::Entity* arrow = f.engine->CreateEntity("Arrow", indicator);
    // A position other than zero, so that a track that reset the whole transform would be noticed.
    arrow->transform().SetLocalPosition({1, 2, 3});
    auto vec = [](glm::vec3 v) {
      return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
    };
    const std::string text = std::string(R"({"tracks": [{"path": "Arrow", "property": "rotation", "interpolation": ")") +
                             c.interpolation + R"(", "keys": [{"time": 0, "value": )" + vec(c.from) +
                             R"(}, {"time": 1, "value": )" + vec(c.to) + "}]}]}";
    auto* anim = indicator->AddComponent<Animator>();
    anim->states.push_back({"Spin", {"spin", engine::AnimationClip::Parse("spin", text, "anims/spin.json")}, 1, ""});
    anim->Play("Spin");
    f.RunFor(c.at);
    // The probe turns the expected angles into a quaternion with the engine's own conversion, so
    // both sides follow the same axis order.
    engine::Entity* probe = f.engine->CreateEntity("Probe");
    probe->transform().SetLocalEulerAngles(c.expected);
    const glm::quat got = arrow->transform().localRotation();
    // A quaternion and its negative are the same rotation, hence the absolute value. A turn of 360
    // degrees gives w = -1 and no turn gives w = 1: their dot product is -1, yet they match.
    // Comparing Euler angles would fail on such equal rotations.
    EXPECT_NEAR(std::abs(glm::dot(got, probe->transform().localRotation())), 1.0f, 1e-5f)
        << "got Euler " << vec(arrow->transform().localEulerAngles());
    EXPECT_EQ(arrow->transform().localPosition(), glm::vec3(1, 2, 3)) << "only the rotation moves";
    EXPECT_EQ(indicator->transform().localRotation(), glm::quat(1, 0, 0, 0)) << "the animator's own entity stays";
  }
}

// An event's operation that throws is reported; the clip and its later events go on.
TEST(Animator, AThrowingEventIsReportedAndTheClipGoesOn) {
  struct Fuse : engine::Component {
    void Explode() { throw std::runtime_error("fuse blew"); }
  };
  AnimFixture f;
  // Events name their operation as text, so Explode must be registered under that name before the
  // clip can call it.
  f.engine->registry().Register<Fuse>("Fuse").Operation("Explode", &Fuse::Explode);
  engine::Entity* e = f.engine->CreateEntity("Logo");
  e->AddComponent<Fuse>();
  auto* counter = e->AddComponent<UiTestCounter>();
  auto* anim = e->AddComponent<Animator>();
  // Count comes after Explode, so it is reached only if the exception at 0.1 s does not end the
  // clip.
  const char* text = R"({"length": 0.5, "events": [{"time": 0.1, "operation": "Explode"},
                                                   {"time": 0.2, "operation": "Count"}]})";
  anim->states.push_back({"Go", {"go", engine::AnimationClip::Parse("go", text, "anims/go.json")}, 1, ""});
  anim->Play("Go");
  // The capture has to start before the frames that print the report, and fetching the text ends
  // it.
  testing::internal::CaptureStderr();
  f.RunFor(1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Fuse on 'Logo': Explode threw: fuse blew"), std::string::npos) << err;
  EXPECT_EQ(counter->Calls("Count"), 1);
  EXPECT_TRUE(anim->finished());
}

// A logo's clip shakes the camera: its events reach the receivers' components
// too, one call each; a receiver that is gone is skipped, and an operation
// nobody has is still reported.
TEST(Animator, EventsReachTheEventReceiversToo) {
  AnimFixture f;
  engine::Entity* logo = f.engine->CreateEntity("Logo");
  engine::Entity* camera = f.engine->CreateEntity("Camera");
  engine::Entity* gone = f.engine->CreateEntity("Gone");
  auto* own = logo->AddComponent<UiTestCounter>();
  auto* heard = camera->AddComponent<UiTestCounter>();
  auto* anim = logo->AddComponent<Animator>();
  // The receiver that will be destroyed comes first, so the camera is reached only if the animator
  // goes on past a dead handle.
  anim->eventReceivers = {engine::Handle<engine::Entity>(gone), engine::Handle<engine::Entity>(camera)};
  // Destroyed after the list was filled, which leaves a handle in it whose entity no longer
  // exists.
  f.engine->DestroyImmediate(gone);
  const char* text = R"({"length": 0.5, "events": [{"time": 0.1, "operation": "Count"},
                                                   {"time": 0.2, "operation": "Nobody"}]})";
  anim->states.push_back({"Go", {"go", engine::AnimationClip::Parse("go", text, "anims/go.json")}, 1, ""});
  anim->Play("Go");
  testing::internal::CaptureStderr();
  f.RunFor(1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(own->Calls("Count"), 1);
  EXPECT_EQ(heard->Calls("Count"), 1);
  EXPECT_NE(err.find("has the operation 'Nobody'"), std::string::npos) << err;
}

TEST(AnimationClip, MalformedFilesNameThePlaceAndWhatWasExpected) {
  // The text to parse, and the part of the message that must point at the faulty value, mostly as
  // a JSON path with indices from 0.
  struct Case {
    const char* text;
    const char* where;
  };
  // Key times must not go backwards: after 1, a key at 0.5 is reported at index 1, the later of
  // the two. A vector with too few numbers is reported as a whole, but a wrong element by its own
  // index, so the string "90" gives /value/1.
  const Case cases[] = {
      {"{ not json", ": /: expected valid JSON"},
      {R"({"tracks": [{"property": "wobble", "keys": [{"time": 0, "value": 1}]}]})", "/tracks/0/property"},
      {R"({"tracks": [{"property": "alpha", "keys": []}]})", "/tracks/0/keys"},
      {R"({"tracks": [{"property": "alpha", "keys": [{"time": 1, "value": 1}, {"time": 0.5, "value": 0}]}]})",
       "/tracks/0/keys/1/time"},
      {R"({"tracks": [{"property": "scale", "keys": [{"time": 0, "value": [1, 1]}]}]})", "/tracks/0/keys/0/value"},
      {R"({"tracks": [{"property": "active", "keys": [{"time": 0, "value": 1}]}]})", "/tracks/0/keys/0/value"},
      {R"({"tracks": [{"property": "color", "keys": [{"time": 0, "value": "#12"}]}]})", "/tracks/0/keys/0/value"},
      {R"({"events": [{"time": 0.5}]})", "/events/0"},
      {R"({"loop": true})", "/length"},
      {R"({"tracks": [{"property": "rotation", "keys": [{"time": 0, "value": [0, 90]}]}]})", "/tracks/0/keys/0/value"},
      {R"({"tracks": [{"property": "rotation", "keys": [{"time": 0, "value": [0, "90", 0]}]}]})",
       "/tracks/0/keys/0/value/1"},
      {R"({"tracks": [{"property": "rotation", "keys": [{"time": 0, "value": 90}]}]})", "/tracks/0/keys/0/value"},
  };
  for (const Case& c : cases) {
    try {
      engine::AnimationClip::Parse("bad", c.text, "anims/bad.json");
      // Reached only if Parse did not throw. Only LoadError is caught, so any other exception type
      // fails the test too.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const engine::LoadError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find("anims/bad.json"), std::string::npos) << m;
      EXPECT_NE(m.find(c.where), std::string::npos) << m;
    }
  }
}

TEST(AnimationClip, EveryShippedClipLoads) {
  AnimFixture f;
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(WINGOVER_ASSETS_DIR) + "/anims")) {
    if (entry.path().extension() != ".json") continue;
    // Assets are looked up by file name without the extension.
    std::string name = entry.path().stem().string();
    EXPECT_NO_THROW(f.engine->assets().Get<engine::AnimationClip>(name)) << name;
    ++n;
  }
  // Without this the test would pass on a folder that holds no clips.
  EXPECT_GT(n, 0);
}

TEST(Animator, StatesThatLeadNowhereFailTheLoad) {
  AnimFixture f;
  // Show exists, but the transition leads to Gone, which is not among the states. The mistake has
  // to surface while the scene is built, before any trigger is set.
  const char* scene = R"({"entities": [{"name": "A", "components": [{"type": "Animator",
      "states": [{"name": "Show"}], "transitions": [{"trigger": "Close", "to": "Gone"}]}]}]})";
  try {
    engine::SceneLoader::BuildSceneFromText(*f.engine, scene, "bad_scene.json");
    ADD_FAILURE() << "loaded";
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("unknown state 'Gone'"), std::string::npos) << e.what();
  }
}

}  // namespace
