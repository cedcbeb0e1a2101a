// The settings panel: the tutorial switch (whether the next game opens with the
// tutorial), the graphics quality switch (the cameras' post-processing), and
// the links to the game's store page and web page. Each switch's label is its
// designer caption followed by the designer's "on" or "off" word. A third
// switch, the player's reduce-flashing setting, tames the screen's flashes
// and the planes' blink; it is off until the player turns it on.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Registry;
class UIText;
}  // namespace engine

namespace game {

class SceneManagerMenu;

class SettingsPanel : public engine::Component {
 public:
  static constexpr const char* tutorialShownKey = "pref_tutorialshown";  // 1: shown (switch off)
  static constexpr const char* storeLinkPrefix = "market://details?id=";

  engine::Handle<SceneManagerMenu> sceneManagerMenu;  // the way to the sound and the menu camera's pass
  engine::Handle<engine::Entity> tutorialButton;      // with a UIText below it
  engine::Handle<engine::Entity> qualityLevelButton;  // with a UIText below it
  std::string statusOn;
  std::string statusOff;
  engine::Handle<engine::UIText> tutorialButtonText;  // found on creation
  std::string initialTutorialButtonText;
  engine::Handle<engine::UIText> qualityLevelButtonText;  // found on creation
  std::string initialQualityLevelButtonText;
  bool tutorialStatus = true;  // the tutorial opens in the next game
  engine::Handle<engine::Entity> reduceFlashingButton;  // with a UIText below it; none: no such switch
  engine::Handle<engine::UIText> reduceFlashingButtonText;  // found on creation
  std::string initialReduceFlashingButtonText;
  bool reduceFlashingStatus = false;  // as stored, read on creation

  // The build's settings: the store's package identifier and the web page (https).
  static const char* PackageIdentifier();
  static const char* WebPageAddress();

  static void Register(engine::Registry& r);

  void OnCreate() override;
  void OnEnable() override;

  void SetTutorialButtonTextState(bool state);
  void SetQualityLevelButtonTextState(bool state);
  void SetReduceFlashingButtonTextState(bool state);
  void RevokeTutorial();
  void QualityLevelSwitch();
  void ReduceFlashingSwitch();
  void Appstore();
  void TakeMeToAppStores();
  void Website();
  void TakeMeToWebsite();
};

}  // namespace game
