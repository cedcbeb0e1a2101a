/*
 * Drives the menu's settings switches and its two outgoing links. OnCreate finds each switch's
 * text, keeps its caption and loads the stored tutorial and flashing states; OnEnable then writes
 * the labels. A switch handler plays the click, changes its setting and rewrites its label from
 * the kept caption, so OnCreate has to run before any of them. The post-processing state is not
 * kept here: it is read from the menu's ImgFxPostprocess whenever it is needed.
 */
#include "game/gui/menu/SettingsPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/UIText.h"
#include "game/RegisterGame.h"
#include "game/app/FlashLimiter.h"
#include "game/app/ScreenFader.h"
#include "game/app/SceneManagerMenu.h"
#include "game/camera/ImgFxPostprocess.h"
#include "game/gui/menu/MenuWidgets.h"

#ifndef WINGOVER_PACKAGE_ID
// Fallback for builds that do not define their own. It is appended directly to storeLinkPrefix, so
// it must be the bare identifier.
#define WINGOVER_PACKAGE_ID "com.foldedwing.wingover"
#endif
#ifndef WINGOVER_WEB_PAGE
#define WINGOVER_WEB_PAGE "https://foldedwing.example/wingover"
#endif

namespace game {

namespace {

engine::UIText* TextBelow(const engine::Handle<engine::Entity>& button) {
  const engine::Entity* e = button.Get();
  return e ? e->GetComponentInChildren<engine::UIText>(true) : nullptr;
}

// Null when either the scene manager or its post-processing pass is not there, so callers must
// test the result.
ImgFxPostprocess* PostprocessOf(const SettingsPanel& p) {
  const SceneManagerMenu* m = p.sceneManagerMenu.Get();
  return m ? m->imgFxPostprocess.Get() : nullptr;
}

}  // namespace

const char* SettingsPanel::PackageIdentifier() { return WINGOVER_PACKAGE_ID; }
const char* SettingsPanel::WebPageAddress() { return WINGOVER_WEB_PAGE; }

void SettingsPanel::Register(engine::Registry& r) {
  r.Register<SettingsPanel>("SettingsPanel")
      .Field("sceneManagerMenu", &SettingsPanel::sceneManagerMenu)
      .Field("tutorialButton", &SettingsPanel::tutorialButton)
      .Field("qualityLevelButton", &SettingsPanel::qualityLevelButton)
      .Field("statusOn", &SettingsPanel::statusOn)
      .Field("statusOff", &SettingsPanel::statusOff)
      .Field("reduceFlashingButton", &SettingsPanel::reduceFlashingButton)
      .Operation("RevokeTutorial", &SettingsPanel::RevokeTutorial)
      .Operation("QualityLevelSwitch", &SettingsPanel::QualityLevelSwitch)
      .Operation("ReduceFlashingSwitch", &SettingsPanel::ReduceFlashingSwitch)
      .Operation("Appstore", &SettingsPanel::Appstore)
      .Operation("Website", &SettingsPanel::Website)
      .Validate([](SettingsPanel& p) -> std::string {
        if (!TextBelow(p.tutorialButton)) return "tutorialButton must be an entity with a UIText on it or below it";
        if (!TextBelow(p.qualityLevelButton))
          return "qualityLevelButton must be an entity with a UIText on it or below it";
        // This button is optional, so an unset handle passes; one that is set must have a text.
        if (p.reduceFlashingButton && !TextBelow(p.reduceFlashingButton))
          return "reduceFlashingButton must be an entity with a UIText on it or below it";
        return "";
      });
}

void SettingsPanel::OnCreate() {
  // The captions have to be read before any label is written. With a caption "Tutorial " and the
  // words "on" and "off", a later read would give "Tutorial on" and the next label "Tutorial
  // onoff".
  tutorialButtonText = TextBelow(tutorialButton);
  if (const engine::UIText* t = tutorialButtonText.Get()) initialTutorialButtonText = t->text();
  qualityLevelButtonText = TextBelow(qualityLevelButton);
  if (const engine::UIText* t = qualityLevelButtonText.Get()) initialQualityLevelButtonText = t->text();
  const engine::PreferenceStore* store = GetPreferenceStore();
  // The key means the reverse of the switch: a stored 1 gives false, while 0, a missing key or no
  // store at all gives true.
  tutorialStatus = (store ? store->GetInt(tutorialShownKey, 0) : 0) != 1;
  reduceFlashingButtonText = TextBelow(reduceFlashingButton);
  if (const engine::UIText* t = reduceFlashingButtonText.Get()) initialReduceFlashingButtonText = t->text();
  reduceFlashingStatus = FlashLimiter::Stored();
}

void SettingsPanel::OnEnable() {
  SetTutorialButtonTextState(tutorialStatus);
  // Without a pass the label keeps the text it has.
  if (const ImgFxPostprocess* fx = PostprocessOf(*this)) SetQualityLevelButtonTextState(fx->postprocessingEnabled);
  SetReduceFlashingButtonTextState(reduceFlashingStatus);
}

void SettingsPanel::SetTutorialButtonTextState(bool state) {
  if (engine::UIText* t = tutorialButtonText.Get()) t->SetText(initialTutorialButtonText + (state ? statusOn : statusOff));
}

void SettingsPanel::SetQualityLevelButtonTextState(bool state) {
  if (engine::UIText* t = qualityLevelButtonText.Get())
    t->SetText(initialQualityLevelButtonText + (state ? statusOn : statusOff));
}

void SettingsPanel::SetReduceFlashingButtonTextState(bool state) {
  if (engine::UIText* t = reduceFlashingButtonText.Get())
    t->SetText(initialReduceFlashingButtonText + (state ? statusOn : statusOff));
}

void SettingsPanel::RevokeTutorial() {
  PlayMenuSound(sceneManagerMenu, SoundManager::soundId::guiClick);
  const bool was = tutorialStatus;
  tutorialStatus = !was;
  // Writes the reverse of the new status, as OnCreate expects: switching off (was is true) stores
  // 1. Without a store the change lasts only as long as this panel.
  if (engine::PreferenceStore* store = GetPreferenceStore()) store->SetInt(tutorialShownKey, was ? 1 : 0);
  SetTutorialButtonTextState(tutorialStatus);
}

void SettingsPanel::QualityLevelSwitch() {
  PlayMenuSound(sceneManagerMenu, SoundManager::soundId::guiClick);
  ImgFxPostprocess* fx = PostprocessOf(*this);
  if (!fx) return;
  if (fx->postprocessingEnabled) fx->DisablePostprocessing();
  else fx->EnablePostprocessing();
  // Read back from the pass after the call, so the label shows its actual state rather than an
  // assumed one.
  SetQualityLevelButtonTextState(fx->postprocessingEnabled);
}

void SettingsPanel::ReduceFlashingSwitch() {
  PlayMenuSound(sceneManagerMenu, SoundManager::soundId::guiClick);
  reduceFlashingStatus = !reduceFlashingStatus;
  FlashLimiter::Store(reduceFlashingStatus);
  // The menu's own flashes (a purchase) follow at once; a game reads it as it loads.
  const SceneManagerMenu* m = sceneManagerMenu.Get();
  if (ScreenFader* fader = m ? m->screenFader.Get() : nullptr) fader->SetReduceFlashing(reduceFlashingStatus);
  SetReduceFlashingButtonTextState(reduceFlashingStatus);
}

void SettingsPanel::Appstore() {
  PlayMenuSound(sceneManagerMenu, SoundManager::soundId::guiClick);
  TakeMeToAppStores();
}

void SettingsPanel::TakeMeToAppStores() {
  // The std::string is needed because two character pointers cannot be added with +. Without a
  // Device nothing opens.
  if (engine::Device* d = engine().GetSubsystem<engine::Device>()) d->OpenURL(std::string(storeLinkPrefix) + PackageIdentifier());
}

void SettingsPanel::Website() {
  PlayMenuSound(sceneManagerMenu, SoundManager::soundId::guiClick);
  TakeMeToWebsite();
}

void SettingsPanel::TakeMeToWebsite() {
  if (engine::Device* d = engine().GetSubsystem<engine::Device>()) d->OpenURL(WebPageAddress());
}

}  // namespace game
