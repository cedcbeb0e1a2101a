#include "engine/core/Template.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "tests/engine/core/CoreTestComponents.h"
#include "tests/support/TestSupport.h"

namespace {

using coretest::Recorder;

struct Wiring {
  std::string label;
  engine::Handle<engine::Entity> target;
};

// References of every shape a field can hold them in.
struct Linked : engine::Component {
  std::vector<engine::Handle<Recorder>> peers;
  std::vector<Wiring> wiring;
  engine::OperationRef onDone;
  float speed = 0;
  static void Register(engine::Registry& r) {
    r.RegisterRecord<Wiring>("Wiring").Field("label", &Wiring::label).Field("target", &Wiring::target);
    r.Register<Linked>("Linked")
        .Field("peers", &Linked::peers)
        .Field("wiring", &Linked::wiring)
        .Field("onDone", &Linked::onDone)
        .Field("speed", &Linked::speed);
  }
};

constexpr const char* kPlane = R"({
  "tag": "AIPlane",
  "components": [
    { "type": "Linked", "speed": 12.5, "peers": ["#gun/Recorder", "#tail/Recorder"],
      "wiring": [{ "label": "gun", "target": "#gun" }], "onDone": "#tail/Recorder.Ping" },
    { "type": "Recorder", "label": "root", "value": 3, "enabled": false }
  ],
  "children": [
    { "id": "gun", "name": "Gun", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [{ "type": "Recorder", "label": "gun", "other": "#tail" }] },
    { "id": "tail", "name": "Tail", "active": false, "layer": "Parts",
      "components": [{ "type": "Recorder", "label": "tail", "peer": "#gun/Recorder" }] }
  ]
})";

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    coretest::Log().clear();
    engine = testsupport::MakeEngine();
    coretest::RegisterAll(*engine);
    Linked::Register(engine->registry());
    engine->assets().Put("template", "plane", engine::SceneLoader::ParseTemplate(*engine, "plane", kPlane, "plane.json"));
    engine->layers().Add("Other");
    engine->layers().Add("Parts");
  }
  std::unique_ptr<engine::Engine> engine;
};

TEST_F(TemplateTest, ACopyHasTheTemplatesValuesAndReferencesWithinItself) {
  engine::Entity* a = engine->Instantiate("plane", {10, 0, 0});
  engine::Entity* b = engine->Instantiate("plane", {20, 0, 0});
  for (engine::Entity* copy : {a, b}) {
    EXPECT_EQ(copy->name, "plane");
    EXPECT_EQ(copy->tag, "AIPlane");
    engine::Entity* gun = copy->FindChild("Gun");
    engine::Entity* tail = copy->FindChild("Tail");
    ASSERT_TRUE(gun && tail);
    EXPECT_EQ(gun->parent(), copy);
    EXPECT_FALSE(tail->activeSelf());
    EXPECT_EQ(tail->layer, engine->layers().NameToLayer("Parts"));
    EXPECT_EQ(gun->transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(gun->transform().localScale(), glm::vec3(2));
    EXPECT_NEAR(gun->transform().localRotation().y, std::sqrt(0.5f), 1e-6f);

    auto* root = copy->GetComponent<Recorder>();
    EXPECT_EQ(root->label, "root");
    EXPECT_EQ(root->value, 3);
    EXPECT_FALSE(root->enabled());
    auto* linked = copy->GetComponent<Linked>();
    EXPECT_EQ(linked->speed, 12.5f);
    // Every reference names this copy's objects: not the template's, not another copy's.
    ASSERT_EQ(linked->peers.size(), 2u);
    EXPECT_EQ(linked->peers[0].Get(), gun->GetComponent<Recorder>());
    EXPECT_EQ(linked->peers[1].Get(), tail->GetComponent<Recorder>());
    ASSERT_EQ(linked->wiring.size(), 1u);
    EXPECT_EQ(linked->wiring[0].label, "gun");
    EXPECT_EQ(linked->wiring[0].target.Get(), gun);
    EXPECT_EQ(linked->onDone.target.Get(), tail->GetComponent<Recorder>());
    EXPECT_EQ(gun->GetComponent<Recorder>()->other.Get(), tail);
    EXPECT_EQ(tail->GetComponent<Recorder>()->peer.Get(), gun->GetComponent<Recorder>());
  }
  EXPECT_EQ(a->transform().position(), glm::vec3(10, 0, 0));
  // A copy's values are its own.
  a->GetComponent<Linked>()->wiring[0].label = "changed";
  a->GetComponent<Linked>()->peers.clear();
  engine::Entity* c = engine->Instantiate("plane");
  EXPECT_EQ(c->GetComponent<Linked>()->wiring[0].label, "gun");
  EXPECT_EQ(c->GetComponent<Linked>()->peers.size(), 2u);
  EXPECT_TRUE(c->GetComponent<Linked>()->onDone.Invoke());
  EXPECT_EQ(coretest::Log().back(), "tail.Ping");
}

TEST_F(TemplateTest, HooksRunOnlyForTheCopies) {
  // Reading the template ran nothing; each copy runs its own creation hooks.
  EXPECT_TRUE(coretest::Log().empty());
  engine->Instantiate("plane");
  const std::vector<std::string> expected = {"root.OnCreate", "gun.OnCreate", "gun.OnEnable"};
  EXPECT_EQ(coretest::Log(), expected);
}

TEST_F(TemplateTest, LayersAreNamedByTheSceneTheCopyIsPlacedIn) {
  // A scene of its own numbers "Parts" differently; a copy placed there follows it.
  engine->LoadSceneNow("core_second");
  EXPECT_EQ(engine->layers().NameToLayer("Parts"), -1);
  const size_t before = engine->entities().size();
  try {
    engine->Instantiate("plane");
    FAIL() << "placed on a layer the scene does not name";
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("plane.json: entity 'Tail' is on layer 'Parts'"), std::string::npos) << e.what();
  }
  EXPECT_EQ(engine->entities().size(), before);  // nothing half-built

  auto roots = engine::SceneLoader::BuildSceneFromText(
      *engine, R"({ "layers": ["A", "B", "Parts"], "entities": [{ "template": "plane", "name": "Placed" }] })", "s.json");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->name, "Placed");
  EXPECT_EQ(roots[0]->FindChild("Tail")->layer, 3);
}

TEST_F(TemplateTest, ATemplateInsideATemplateKeepsItsReferencesInTheCopy) {
  engine->assets().Put("template", "squadron",
                       engine::SceneLoader::ParseTemplate(
                           *engine, "squadron",
                           R"({ "children": [ { "id": "lead", "template": "plane", "name": "Lead" },
                                              { "components": [{ "type": "Recorder", "label": "wing", "other": "#lead" }] } ] })",
                           "squadron.json"));
  engine::Entity* s = engine->Instantiate("squadron");
  engine::Entity* lead = s->FindChild("Lead");
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->GetComponent<Linked>()->peers[0].Get(), lead->FindChild("Gun")->GetComponent<Recorder>());
  ASSERT_EQ(s->transform().children().size(), 2u);
  engine::Entity* wing = &s->transform().children()[1]->entity();
  EXPECT_EQ(wing->GetComponent<Recorder>()->other.Get(), lead);
}

}  // namespace
