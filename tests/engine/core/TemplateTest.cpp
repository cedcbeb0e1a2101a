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

// A structure of a tile reaches the scene's hub: "^#id" names an id of the
// file that places the template, through any templates in between.
TEST_F(TemplateTest, OuterReferencesNameIdsOfThePlacingFileThroughNestedTemplates) {
  auto put = [&](const char* name, const char* text) {
    engine->assets().Put("template", name, engine::SceneLoader::ParseTemplate(*engine, name, text, std::string(name) + ".json"));
  };
  // Own and outer ids side by side in one field; an outer id the middle
  // template has itself binds there, the others go on out to the scene.
  put("piece", R"({ "components": [
      { "type": "Linked", "peers": ["#self/Recorder", "^#hub/Recorder", "^#mid/Recorder"],
        "wiring": [{ "label": "up", "target": "^#hub" }] } ],
    "children": [{ "id": "self", "name": "Self", "components": [{ "type": "Recorder", "label": "self", "other": "^#hub" }] }] })");
  put("tile", R"({ "id": "mid", "components": [{ "type": "Recorder", "label": "mid" }],
    "children": [{ "template": "piece", "name": "A" }, { "template": "piece", "name": "B" }] })");
  auto roots = engine::SceneLoader::BuildSceneFromText(*engine, R"({ "entities": [
      { "id": "hub", "name": "Hub", "components": [{ "type": "Recorder", "label": "hub" }] },
      { "template": "tile", "name": "T1" },
      { "template": "piece", "name": "Alone", "components": [{ "type": "Linked", "peers": [] }] } ] })",
                                                       "scene.json");
  ASSERT_EQ(roots.size(), 3u);
  engine::Entity* hub = roots[0];
  auto* hubRecorder = hub->GetComponent<Recorder>();
  for (const char* n : {"A", "B"}) {
    engine::Entity* piece = roots[1]->FindChild(n);
    ASSERT_NE(piece, nullptr);
    auto* linked = piece->GetComponent<Linked>();
    ASSERT_EQ(linked->peers.size(), 3u);
    EXPECT_EQ(linked->peers[0].Get(), piece->FindChild("Self")->GetComponent<Recorder>()) << n;
    EXPECT_EQ(linked->peers[1].Get(), hubRecorder) << n;
    EXPECT_EQ(linked->peers[2].Get(), roots[1]->GetComponent<Recorder>()) << n;
    ASSERT_EQ(linked->wiring.size(), 1u);
    EXPECT_EQ(linked->wiring[0].target.Get(), hub);
    EXPECT_EQ(piece->FindChild("Self")->GetComponent<Recorder>()->other.Get(), hub);
  }
  // Placed straight in the scene, with "peers" (whose "^#mid" names nothing
  // there) set by the entry: the template's other fields still reach the hub.
  auto* alone = roots[2]->GetComponent<Linked>();
  EXPECT_TRUE(alone->peers.empty());
  ASSERT_EQ(alone->wiring.size(), 1u);
  EXPECT_EQ(alone->wiring[0].target.Get(), hub);
  EXPECT_EQ(roots[2]->FindChild("Self")->GetComponent<Recorder>()->other.Get(), hub);
}

TEST_F(TemplateTest, OuterReferencesFailInTheFileThatLeavesThemUnnamed) {
  auto put = [&](const char* name, const char* text) {
    engine->assets().Put("template", name, engine::SceneLoader::ParseTemplate(*engine, name, text, std::string(name) + ".json"));
  };
  put("wants_hub", R"({ "children": [{ "name": "C", "components": [{ "type": "Recorder", "peer": "^#hub/Recorder" }] }] })");
  // Made at run time, the copy has no placing file: the reference stays empty.
  engine::Entity* loose = engine->Instantiate("wants_hub");
  EXPECT_FALSE(loose->FindChild("C")->GetComponent<Recorder>()->peer);

  struct Case {
    const char* scene;
    const char* message;
  };
  const Case cases[] = {
      {R"({ "entities": [{ "template": "wants_hub" }] })",
       "scene.json: /entities/0/template: reference '^#hub/Recorder' (wants_hub.json: /children/0/components/0/peer) "
       "names no entity of this file or of the templates around the value"},
      {R"({ "entities": [{ "id": "hub", "name": "Hub" }, { "template": "wants_hub" }] })",
       "scene.json: /entities/1/template: reference '^#hub/Recorder' (wants_hub.json: /children/0/components/0/peer): "
       "entity 'hub' has no component of the expected type"},
      {R"({ "entities": [{ "id": "hub", "components": [{ "type": "Recorder", "peer": "^#hub/Recorder" }] }] })",
       "scene.json: /entities/0/components/0/peer: reference '^#hub/Recorder': expected \"^#id\" only in a template"},
      {R"({ "entities": [{ "components": [{ "type": "Recorder", "peer": "^#" }] }] })",
       "scene.json: /entities/0/components/0/peer: expected a reference \"#id\" or \"#id/Type\""},
  };
  for (const Case& c : cases) {
    try {
      engine::SceneLoader::BuildSceneFromText(*engine, c.scene, "scene.json");
      ADD_FAILURE() << "loaded: " << c.scene;
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // A plain "#id" of a template still names its own ids only, checked when it is read.
  try {
    engine::SceneLoader::ParseTemplate(*engine, "typo", R"({ "components": [{ "type": "Recorder", "other": "#hub" }] })",
                                       "typo.json");
    ADD_FAILURE() << "a template's own reference to nothing loaded";
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("typo.json: /components/0/other: reference '#hub' names no entity of this file"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(TemplateTest, APlacingEntrysOwnValueWinsOverTheTemplatesOuterReference) {
  engine->assets().Put("template", "hubbed",
                       engine::SceneLoader::ParseTemplate(
                           *engine, "hubbed", R"({ "components": [{ "type": "Recorder", "other": "^#hub", "peer": "^#hub/Recorder" }] })",
                           "hubbed.json"));
  auto roots = engine::SceneLoader::BuildSceneFromText(*engine, R"({ "entities": [
      { "id": "hub", "name": "Hub", "components": [{ "type": "Recorder" }] },
      { "id": "other", "name": "Other", "components": [{ "type": "Recorder" }] },
      { "template": "hubbed", "components": [{ "type": "Recorder", "peer": "#other/Recorder" }] } ] })",
                                                       "scene.json");
  auto* r = roots[2]->GetComponent<Recorder>();
  EXPECT_EQ(r->other.Get(), roots[0]);
  EXPECT_EQ(r->peer.Get(), roots[1]->GetComponent<Recorder>());
}

}  // namespace
