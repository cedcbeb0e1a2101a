#include "game/gui/menu/SettingsPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "engine/ui/UIText.h"
#include "game/app/BuildSettings.h"
#include "game/app/FlashLimiter.h"
#include "game/app/ScreenFader.h"
#include "game/camera/ImgFxPostprocess.h"
#include "tests/game/gui/menu/MenuFixture.h"

namespace {

class SettingsPanelTest : public menutest::MenuFixture {
 protected:
  game::SettingsPanel& settings() {
    return *gui().panels.settings.Get()->GetComponent<game::SettingsPanel>();
  }
  // A menu over the store now set, with the settings panel open.
  game::SettingsPanel& OpenSettings() {
    StartMenu();
    manager().Settings();
    engine->Frame();
    return settings();
  }
  std::string Caption(const engine::Handle<engine::Entity>& button) {
    return button->GetComponentInChildren<engine::UIText>(true)->text();
  }
};

}  // namespace

// First start: the tutorial will show ("on"); each press flips it and writes
// the store file at once (1: shown, so off; 0: on again). The panel reads the
// stored value when it is first made.
TEST_F(SettingsPanelTest, TheTutorialSwitchLivesInTheStore) {
  testsupport::TempDir dir;
  const std::string path = dir.File("prefs.db");
  auto fileStore = std::make_unique<engine::PreferenceStore>(path);
  game::SetPreferenceStore(fileStore.get());
  game::SettingsPanel& s = OpenSettings();
  EXPECT_TRUE(s.tutorialStatus);
  EXPECT_EQ(Caption(s.tutorialButton), s.initialTutorialButtonText + s.statusOn);
  EXPECT_EQ(s.statusOn, "开");
  s.RevokeTutorial();
  EXPECT_EQ(Played(), std::vector<std::string>{"guiClick"});
  EXPECT_EQ(testsupport::StoredInt(path, "pref_tutorialshown", -1), 1);
  EXPECT_EQ(Caption(s.tutorialButton), s.initialTutorialButtonText + s.statusOff);
  s.RevokeTutorial();
  EXPECT_EQ(testsupport::StoredInt(path, "pref_tutorialshown", -1), 0);
  EXPECT_EQ(Caption(s.tutorialButton), s.initialTutorialButtonText + s.statusOn);
  s.RevokeTutorial();

  // A new menu reads it back: off.
  TearDown();
  SetUp();
  game::SetPreferenceStore(fileStore.get());
  StartMenu();
  manager().Settings();
  EXPECT_FALSE(settings().tutorialStatus);
  EXPECT_EQ(Caption(settings().tutorialButton), settings().initialTutorialButtonText + settings().statusOff);
  engine.reset();
  game::SetPreferenceStore(nullptr);
}

// The quality switch turns the menu camera's pass off and on, stored, its
// caption following; the panel shows the pass's state each time it opens.
TEST_F(SettingsPanelTest, TheQualitySwitchTurnsThePostProcessingOffAndOn) {
  store.SetInt("pref_hqgraphics", 0);
  StartMenu();
  game::ImgFxPostprocess& fx = *manager().imgFxPostprocess.Get();
  ASSERT_FALSE(fx.postprocessingEnabled);
  manager().Settings();
  game::SettingsPanel& s = settings();
  EXPECT_EQ(Caption(s.qualityLevelButton), s.initialQualityLevelButtonText + s.statusOff);
  s.QualityLevelSwitch();
  EXPECT_TRUE(fx.postprocessingEnabled);
  EXPECT_EQ(store.GetInt("pref_hqgraphics", -1), 1);
  EXPECT_EQ(Caption(s.qualityLevelButton), s.initialQualityLevelButtonText + s.statusOn);
  manager().Back();
  fx.DisablePostprocessing();
  manager().Settings();
  EXPECT_EQ(Caption(s.qualityLevelButton), s.initialQualityLevelButtonText + s.statusOff) << "read again on opening";
}

// The reduce-flashing switch: off until the player turns it on, and not even
// written until then; a press stores it in the file at once, and the menu's
// fader follows at once; a restart reads it back, both in the panel and in
// the fader.
TEST_F(SettingsPanelTest, TheReduceFlashingSwitchLivesInTheStoreAndReachesTheFader) {
  testsupport::TempDir dir;
  const std::string path = dir.File("prefs.db");
  auto fileStore = std::make_unique<engine::PreferenceStore>(path);
  game::SetPreferenceStore(fileStore.get());
  game::SettingsPanel& s = OpenSettings();
  const game::ScreenFader& fader = *manager().screenFader.Get();
  EXPECT_FALSE(s.reduceFlashingStatus);
  EXPECT_FALSE(fader.flashLimiter().reduceFlashing());
  EXPECT_EQ(s.initialReduceFlashingButtonText, "减少闪烁：");
  EXPECT_EQ(Caption(s.reduceFlashingButton), s.initialReduceFlashingButtonText + s.statusOff);
  EXPECT_FALSE(fileStore->HasKey(game::FlashLimiter::prefKey)) << "never written unless changed";
  s.ReduceFlashingSwitch();
  EXPECT_EQ(Played(), std::vector<std::string>{"guiClick"});
  EXPECT_EQ(testsupport::StoredInt(path, game::FlashLimiter::prefKey, -1), 1);
  EXPECT_TRUE(fader.flashLimiter().reduceFlashing());
  EXPECT_EQ(Caption(s.reduceFlashingButton), s.initialReduceFlashingButtonText + s.statusOn);

  // A restart: a new store on the same file, a new menu.
  TearDown();
  fileStore.reset();  // the game quit: its lock on the file goes with it
  fileStore = std::make_unique<engine::PreferenceStore>(path);
  SetUp();
  game::SetPreferenceStore(fileStore.get());
  StartMenu();
  EXPECT_TRUE(manager().screenFader->flashLimiter().reduceFlashing());
  manager().Settings();
  EXPECT_TRUE(settings().reduceFlashingStatus);
  EXPECT_EQ(Caption(settings().reduceFlashingButton), settings().initialReduceFlashingButtonText + settings().statusOn);
  settings().ReduceFlashingSwitch();
  EXPECT_EQ(testsupport::StoredInt(path, game::FlashLimiter::prefKey, -1), 0);
  EXPECT_FALSE(manager().screenFader->flashLimiter().reduceFlashing());
  engine.reset();
  game::SetPreferenceStore(nullptr);
}

// A store gone bad is left as it is: the game runs on the default (off), and
// switching it in that session never writes over the file, so the player's
// setting is still in it once the file is good again.
TEST_F(SettingsPanelTest, ACorruptStoreKeepsTheReduceFlashingSetting) {
  testsupport::TempDir dir;
  const std::string path = dir.File("prefs.db");
  {
    engine::PreferenceStore good(path);
    good.SetInt(game::FlashLimiter::prefKey, 1);
    for (int i = 0; i < 400; ++i) good.SetString("stats_key_" + std::to_string(1000 + i), std::string(40, 'x'));
  }
  std::string bytes = testsupport::ReadFile(path);
  ASSERT_GT(bytes.size(), 5u * 4096);
  for (size_t k = 3 * 4096 + 100; k < 3 * 4096 + 400; ++k) bytes[k] = 0x5a;  // a page scribbled on
  testsupport::WriteFile(path, bytes);

  auto damaged = std::make_unique<engine::PreferenceStore>(path);
  ASSERT_FALSE(damaged->persistent());
  game::SetPreferenceStore(damaged.get());
  StartMenu();
  manager().Settings();
  EXPECT_FALSE(settings().reduceFlashingStatus);
  settings().ReduceFlashingSwitch();
  settings().ReduceFlashingSwitch();
  engine.reset();
  game::SetPreferenceStore(nullptr);
  damaged.reset();
  EXPECT_EQ(testsupport::ReadFile(path), bytes);
}

// The links click and hand the build's addresses to the device, which
// records what a desktop would open: the store page of our package and the web page.
TEST_F(SettingsPanelTest, TheLinksOpenTheStorePageAndTheWebPage) {
  StartMenu();
  manager().Settings();
  engine->Frame();
  settings().Appstore();
  EXPECT_EQ(Played(), std::vector<std::string>{"guiClick"});
  settings().Website();
  ASSERT_EQ(device->opened.size(), 2u);
  EXPECT_EQ(device->opened[0],
            std::string("https://play.google.com/store/apps/details?id=") + game::SettingsPanel::PackageIdentifier());
  EXPECT_EQ(device->opened[1], game::SettingsPanel::WebPageAddress());
  EXPECT_EQ(device->opened[1].rfind("https://", 0), 0u);
  EXPECT_TRUE(device->refused.empty());
  // The attribution service is told the same package the store link opens.
  const game::BuildSettings* build = game::BuildSettings::Find(*engine);
  ASSERT_NE(build, nullptr);
  EXPECT_STREQ(build->applicationIdentifier.c_str(), game::SettingsPanel::PackageIdentifier());
}

// A switch button with no text to label it fails the load.
TEST_F(SettingsPanelTest, ASwitchWithoutAChildTextFailsTheLoad) {
  const std::string menu = testsupport::ReadFile(std::string(WINGOVER_ASSETS_DIR) + "/scenes/menu.json");
  engine::Entity* app = engine->Instantiate(game::AppManager::templateName);
  app->name = game::AppManager::entityName;
  const std::string from = "\"tutorialButton\": \"#btn_tutorial\"";
  ASSERT_NE(menu.find(from), std::string::npos);
  std::string bare = menu;
  bare.replace(bare.find(from), from.size(), "\"tutorialButton\": \"#first_cell\"");
  testsupport::ExpectLoad(*engine, bare, "menu.json", "/entities/",
                          "SettingsPanel: tutorialButton must be an entity with a UIText on it or below it");
}
