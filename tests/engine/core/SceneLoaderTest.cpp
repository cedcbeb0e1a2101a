#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "tests/engine/core/CoreTestComponents.h"
#include "tests/support/TestSupport.h"

namespace {

enum class Side { Left, Right };

struct Wing {
  float span = 0;
  Side side = Side::Left;
};

struct Rich : engine::Component {
  std::vector<Wing> wings;
  glm::vec4 tint{0};
  glm::vec3 offset{0};
  double weight = 0;
  engine::TemplateRef spawn;
  engine::OperationRef onDone;
  static void Register(engine::Registry& r) {
    r.RegisterEnum<Side>("Side", {{"Left", Side::Left}, {"Right", Side::Right}});
    r.RegisterRecord<Wing>("Wing").Field("span", &Wing::span).Field("side", &Wing::side);
    r.Register<Rich>("Rich")
        .Field("wings", &Rich::wings)
        .Field("tint", &Rich::tint)
        .Field("offset", &Rich::offset)
        .Field("weight", &Rich::weight)
        .Field("spawn", &Rich::spawn)
        .Field("onDone", &Rich::onDone);
  }
};

class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    coretest::Log().clear();
    engine = testsupport::MakeEngine();
    coretest::RegisterAll(*engine);
    Rich::Register(engine->registry());
  }
  std::vector<engine::Entity*> Load(const std::string& text) {
    return engine::SceneLoader::BuildSceneFromText(*engine, text, "test.json");
  }
  std::unique_ptr<engine::Engine> engine;
};

TEST_F(Loader, ReadsEveryKindOfField) {
  auto roots = Load(R"({"entities": [
    {"id": "r", "name": "R", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [
       {"type": "Rich", "wings": [{"span": 2.5, "side": "Right"}, {"side": "Left"}], "tint": "#FF000080",
        "offset": [0, 1, 0], "spawn": "template:core_plane", "onDone": "#r/Recorder.Ping"},
       {"type": "Recorder", "label": "x", "value": 3, "enabled": false}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  auto* rich = roots[0]->GetComponent<Rich>();
  ASSERT_EQ(rich->wings.size(), 2u);
  EXPECT_FLOAT_EQ(rich->wings[0].span, 2.5f);
  EXPECT_EQ(rich->wings[0].side, Side::Right);
  EXPECT_NEAR(rich->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(rich->spawn.name, "core_plane");
  ASSERT_TRUE(rich->spawn);
  EXPECT_FALSE(roots[0]->GetComponent<coretest::Recorder>()->enabled());
  EXPECT_NEAR(roots[0]->transform().forward().x, 1.0f, 1e-5);
  engine->Adopt(roots[0]);
  EXPECT_TRUE(rich->onDone.Invoke());
  EXPECT_EQ(coretest::Log().back(), "x.Ping");
  EXPECT_TRUE(engine->registry().InvokeOnEntity(*roots[0], "Ping"));
  EXPECT_FALSE(engine->registry().InvokeOnEntity(*roots[0], "NoSuchOperation"));
}

TEST_F(Loader, MalformedFilesFailWithFilePathAndWhatWasExpected) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"entities": [)", "test.json: not valid JSON: line 1, column 15"},
      // Numbers too large for a double are bad JSON too, with their place.
      {"{\"entities\": [\n  {\"position\": [1e999, 0, 0]}]}", "test.json: not valid JSON: line 2, column 17: number overflow"},
      {R"({"entities": [{"components": [{"type": "Recorder", "value": 333e845}]}]})",
       "test.json: not valid JSON: line 1, column 61: number overflow parsing '333e845'"},
      {"{\"entities\": [{\"name\": \"\xff\"}]}", "test.json: not valid JSON: line 1"},
      // A key from the file is quoted short and printable in the place.
      {"{\"entities\": [{\"\\u001b[2J\": 1}]}", "test.json: /entities/0/\\x1b[2J: expected an entity key"},
      {"{\"entities\": [{\"components\": [{\"type\": \"Recorder\", \"other\": \"#\\u001b]0;x\"}]}]}",
       "reference '#\\x1b]0;x' names no entity of this file"},
      {R"([1, 2])", "test.json: /: expected a scene object"},
      {R"({"entities": {}})", "test.json: /entities: expected an array, got an object"},
      {R"({"entities": [{"nmae": "x"}]})", "test.json: /entities/0/nmae: expected an entity key"},
      {R"({"entities": [{"components": [{"type": "Nope"}]}]})",
       "/entities/0/components/0/type: expected a registered component type, got the string \"Nope\""},
      {R"({"entities": [{"components": [{"type": "Recorder", "lable": "x"}]}]})",
       "/entities/0/components/0/lable: expected a field of Recorder (label, value, other, peer)"},
      {R"({"entities": [{"components": [{"type": "Recorder", "value": "3"}]}]})",
       "/entities/0/components/0/value: expected an integer, got the string \"3\""},
      {R"({"entities": [{"components": [{"type": "Recorder", "value": 1.5}]}]})",
       "/components/0/value: expected an integer, got the number 1.5"},
      {R"({"entities": [{"position": [1, 2]}]})", "/entities/0/position: expected [x, y, z], got an array of 2"},
      {R"({"entities": [{"components": [{"type": "Recorder", "other": "#ghost"}]}]})",
       "/entities/0/components/0/other: reference '#ghost' names no entity of this file"},
      {R"({"entities": [{"id": "a"}, {"components": [{"type": "Recorder", "peer": "#a/Recorder"}]}]})",
       "reference '#a/Recorder': entity 'a' has no component of the expected type"},
      {R"({"entities": [{"components": [{"type": "Recorder", "other": "ghost"}]}]})",
       "/entities/0/components/0/other: expected a reference \"#id\", got the string \"ghost\""},
      {R"({"entities": [{"components": [{"type": "Rich", "wings": [{"side": "Up"}]}]}]})",
       "/entities/0/components/0/wings/0/side: expected a name of Side (Left, Right), got the string \"Up\""},
      {R"({"entities": [{"components": [{"type": "Rich", "wings": [{"spam": 1}]}]}]})",
       "/wings/0/spam: expected a field of Wing (span, side)"},
      {R"({"entities": [{"components": [{"type": "Rich", "spawn": "template:missing"}]}]})",
       "/entities/0/components/0/spawn: templates/missing.json: missing asset"},
      {R"({"entities": [{"components": [{"type": "Rich", "tint": "#GG0000"}]}]})", "expected a colour"},
      {R"({"entities": [{"components": [{"type": "Rich", "tint": "reddish"}]}]})", "expected a colour"},
      {R"({"entities": [{"components": [{"type": "Rich", "wings": [{"span": 1e39}]}]}]})",
       "/wings/0/span: expected a finite number within a float's range, got the number 1e+39"},
      {R"({"entities": [{"id": "r", "components": [{"type": "Rich", "onDone": "#r/Recorder.Pong"}]}]})",
       "expected an operation of Recorder (Ping), not 'Pong'"},
      {R"({"entities": [{"layer": "Nowhere"}]})", "/entities/0/layer: expected a layer named in the scene's"},
      {R"({"weather": {}})", "/weather: expected a known scene section"},
      {R"({"entities": [{"id": "a"}, {"id": "a"}]})", "expected a unique id, but 'a' is used twice"},
      {R"({"entities": [{"components": [{"type": "Recorder", "value": -1}]}]})",
       "/entities/0/components/0: Recorder: value must be >= 0"},
  };
  for (const auto& c : cases) {
    size_t before = engine->entities().size();
    try {
      Load(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what() << "\n  wanted: " << c.message;
    }
    // A failed file leaves nothing half-built behind.
    size_t after = 0;
    for (const auto& e : engine->entities()) after += e ? 1 : 0;
    EXPECT_LE(after, before) << c.text;
  }
  EXPECT_TRUE(coretest::Log().empty()) << "no hook may run for a file that fails";
}

// core_plane's root has one Recorder (label "tmpl", peer "#wing/Recorder").
TEST_F(Loader, TemplatedEntrySetsTheTemplatesComponentsWithReferencesOfTheScene) {
  auto roots = Load(R"({"entities": [
    {"id": "hub", "name": "Hub", "components": [{"type": "Recorder", "label": "hub"}]},
    {"template": "core_plane", "name": "Copy",
     "components": [{"type": "Recorder", "label": "set", "other": "#hub", "peer": "#hub/Recorder"},
                    {"type": "Recorder", "label": "added", "value": 2}]}]})");
  ASSERT_EQ(roots.size(), 2u);
  engine::Entity* copy = roots[1];
  EXPECT_EQ(copy->name, "Copy");
  auto recorders = copy->GetComponents<coretest::Recorder>();
  ASSERT_EQ(recorders.size(), 2u);  // the template's own, then the one added
  EXPECT_EQ(recorders[0]->label, "set");
  EXPECT_EQ(recorders[0]->other.Get(), roots[0]);
  EXPECT_EQ(recorders[0]->peer.Get(), roots[0]->GetComponent<coretest::Recorder>());
  EXPECT_EQ(recorders[1]->label, "added");
  EXPECT_EQ(recorders[1]->value, 2);
  // The template's children are untouched.
  engine::Entity* wing = copy->FindChild("Wing");
  ASSERT_NE(wing, nullptr);
  EXPECT_EQ(wing->GetComponent<coretest::Recorder>()->label, "wing");

  // An overridden value is checked like any other, with the scene's path.
  try {
    Load(R"({"entities": [{"template": "core_plane", "components": [{"type": "Recorder", "value": -3}]}]})");
    ADD_FAILURE() << "a bad override loaded";
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("test.json: /entities/0/components/0: Recorder: value must be >= 0"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(Loader, BrokenTemplateFailsWhenItIsLoadedNotWhenItIsUsed) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.File("templates"));
  testsupport::WriteFile(dir.File("templates/bad.json"),
                         R"({"components": [{"type": "Recorder", "peer": "#nobody/Recorder"}]})");
  engine->assets().AddDir(dir.path());
  try {
    engine->Instantiate("bad");
    FAIL();
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.json: /components/0/peer: reference '#nobody/Recorder'"),
              std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(coretest::Log().empty());
}

TEST_F(Loader, ColoursReadAsHexOrByName) {
  const std::pair<const char*, glm::vec4> cases[] = {
      {"\"#FF000080\"", {1, 0, 0, 128 / 255.0f}},
      {"\"#12abCD\"", {0x12 / 255.0f, 0xAB / 255.0f, 0xCD / 255.0f, 1}},
      {"\"Red\"", {1, 0, 0, 1}},  // the names the interface's markup knows
      {"[0.5, 0.25, 1]", {0.5f, 0.25f, 1, 1}},
  };
  for (const auto& [text, colour] : cases) {
    auto roots = Load(std::string(R"({"entities": [{"components": [{"type": "Rich", "tint": )") + text + "}]}]}");
    const glm::vec4 tint = roots[0]->GetComponent<Rich>()->tint;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(tint[k], colour[k], 1e-6f) << text;
  }
}

TEST_F(Loader, DoublesMustBeFinite) {
  engine::LoadContext ctx(*engine, "code.json");
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    double out = 5;
    EXPECT_THROW(engine::FieldCodec<double>::Read(nlohmann::json(bad), out, ctx), engine::LoadError) << bad;
    EXPECT_EQ(out, 5);
  }
  auto roots = Load(R"({"entities": [{"components": [{"type": "Rich", "weight": 1e300}]}]})");
  EXPECT_EQ(roots[0]->GetComponent<Rich>()->weight, 1e300);
}

TEST_F(Loader, MissingSceneNamesTheFile) {
  try {
    engine->LoadSceneNow("no_such_scene");
    FAIL();
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("scenes/no_such_scene.json: missing asset"), std::string::npos);
  }
  // A scene name never leaves the scenes folder.
  for (const char* name : {"../templates/core_plane", "/etc/passwd", ""}) {
    try {
      engine->LoadSceneNow(name);
      ADD_FAILURE() << "loaded " << name;
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find("bad scene name"), std::string::npos) << e.what();
    }
  }
}

// Children nested `levels` deep below one top entity.
std::string NestedScene(int levels) {
  std::string text = R"({"entities": [)";
  for (int i = 0; i < levels; ++i) text += R"({"children": [)";
  text += "{}";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text + "]}";
}

TEST_F(Loader, ChildrenNestedDeeperThanTheLimitAreRefusedWithTheirPlace) {
  auto roots = Load(NestedScene(engine::SceneLoader::maxChildrenDepth));
  ASSERT_EQ(roots.size(), 1u);
  engine->DestroyImmediate(roots[0]);
  std::string place = "/entities/0";
  for (int i = 0; i < engine::SceneLoader::maxChildrenDepth; ++i) place += "/children/0";
  // 30,000 levels once ran the loader's stack out.
  for (int levels : {engine::SceneLoader::maxChildrenDepth + 1, 30000}) {
    try {
      Load(NestedScene(levels));
      ADD_FAILURE() << levels << " levels loaded";
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find("test.json: " + place + "/children: expected children nested at most 100"),
                std::string::npos)
          << std::string(e.what()).substr(0, 300);
    }
  }
}

}  // namespace
