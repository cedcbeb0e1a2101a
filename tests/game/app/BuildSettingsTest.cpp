/*
 * Loads small scene texts, each with one BuildSettings component, and checks which values the load
 * refuses and with what message. Each bad case spoils one field and keeps the others valid. Every
 * text goes through twice: first for the error's place and wording, then for the bare message,
 * which is searched for the key.
 */
#include "game/app/BuildSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "game/RegisterGame.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(BuildSettings, ThePackageTheKeyAndTheReceiverAreCheckedAtLoadAndAKeyIsNeverQuoted) {
  auto engine = testsupport::MakeEngine();
  game::RegisterComponents(engine->registry());
  const std::string key = "ABCDEFGHIJKLMNOPQRSTU1";  // 22
  // The values go into the JSON unescaped, so none may hold a quote or a backslash.
  auto settings = [](const std::string& app, const std::string& key, const std::string& receiver) {
    return R"({ "entities": [ { "components": [ { "type": "BuildSettings", "applicationIdentifier": ")" + app +
           R"(", "attributionDeveloperKey": ")" + key + R"(", "attributionCallbackEntityName": ")" + receiver +
           R"(" } ] } ] })";
  };
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // The key's length is tried on both sides of 22: substr(1) drops the A and leaves 21, the added
  // Z makes 23.
  const Case cases[] = {
      {"fine", settings("com.studio.game_2", key, "App Manager"), ""},
      {"no package", settings("", key, "App Manager"), "applicationIdentifier must be a package name"},
      {"an empty part", settings("com..game", key, "App Manager"), "is 'com..game'"},
      {"a dash", settings("com.studio-x.game", key, "App Manager"), "applicationIdentifier must be a package name"},
      {"a trailing dot", settings("com.game.", key, "App Manager"), "applicationIdentifier must be a package name"},
      {"a short key", settings("com.game", key.substr(1), "App Manager"),
       "attributionDeveloperKey must be exactly 22 letters or digits, has 21 characters"},
      {"a long key", settings("com.game", key + "Z", "App Manager"), "has 23 characters"},
      {"a dash in the key", settings("com.game", "ABCDEFGHIJ-LMNOPQRSTU1", "App Manager"),
       "attributionDeveloperKey must be exactly 22 letters or digits"},
      {"no receiver", settings("com.game", key, ""), "attributionCallbackEntityName must name the entity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ExpectLoad(*engine, c.text, "templates/app_manager.json", "/entities/0/components/0", c.expected);
    // The ten letters searched for are what the dashed key has before its dash, so even a partial
    // quote of it is found.
    const std::string message = testsupport::SceneLoadError(*engine, c.text, "templates/app_manager.json");
    EXPECT_EQ(message.find("ABCDEFGHIJ"), std::string::npos) << message;
  }
}

}  // namespace
