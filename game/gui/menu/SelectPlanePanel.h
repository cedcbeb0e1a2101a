// The menu's plane carousel: one cell per public plane of the catalogue, each
// with a live model of the plane. The cell nearest the centre is the centred
// plane: its model spins at the centre marker, hovers and pulses, and its name,
// price or unlock level is shown; an owned centred plane becomes the selected
// one at once. The other models slide out to the sides 5 s after the player lets
// go of the carousel. Buying goes through the purchase dialog.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {
class Entity;
class Registry;
class RectTransform;
class UIText;
}  // namespace engine

namespace game {

class LevelIndicator;
class PlaneDefinitions;
class Rotate;
class SceneManagerMenu;

struct SelectPlanePanelOption {
  engine::Handle<engine::Entity> cell;
  float cellDistanceFromCenter = 0;  // world units along x, this frame
  engine::Handle<engine::Entity> planeModel;
  std::string planeId;  // the model template's name
  std::string name;     // readable
  int unlockPurchaseOnLevel = 1;
  int purchasePrice = 0;
  bool purchased = false;
};

struct SelectPlanePanelButtonReferences {
  engine::Handle<engine::Entity> purchase;
};

class SelectPlanePanel : public engine::Component {
 public:
  static constexpr const char* levelIndicatorShowState = "GUIMenuLevelIndicatorShow";
  // The carousel starts once the interface pass has run this often (its layout is done).
  static constexpr int interfacePassesBeforeStart = 4;
  // Fixed values of the models' motion in the carousel.
  static constexpr float turntableSpeedY = 25;  // degrees per real second
  static constexpr float levitateSpeed = 10;    // ten times the effective values
  static constexpr float levitateAmplitude = 6.667f;
  static constexpr float purchasedPulseMultiplier = 1.25f;
  static constexpr float hideLerpRate = 5;     // share of the way per real second
  static constexpr float revealLerpRate = 25;
  static constexpr float hideStopShort = 5;    // the hiding ends this far before the full shift
  static constexpr float revealDoneBelow = 1;
  static constexpr float sinkPerShift = -0.3334f;  // downward offset per unit of shift, clamped
  static constexpr float sinkMax = 10;

  engine::Handle<SceneManagerMenu> sceneManagerMenu;
  engine::MaterialRef defaultMaterial;      // the owned look
  engine::MaterialRef unpurchasedMaterial;  // buyable
  engine::MaterialRef lockedMaterial;
  engine::Handle<LevelIndicator> levelIndicator;  // its entity carries an Animator
  engine::Handle<engine::UIText> title;
  engine::Handle<engine::UIText> price;
  engine::Handle<engine::UIText> overtext;
  engine::Handle<engine::RectTransform> content;  // scrolled; its layout puts the cells one cell width apart
  engine::Handle<engine::Entity> firstCell;        // also the pattern of the others; its rectangle's width > 0
  engine::Handle<engine::RectTransform> center;    // the centred model becomes its child, on its layer
  SelectPlanePanelButtonReferences buttons;
  float snapLerpSpeed = 0;  // per real second; > 0
  glm::vec3 defaultModelScale{1.0f};
  glm::vec3 defaultModelPosition{0.0f};
  glm::vec3 activeModelScale{1.0f};
  glm::vec3 activeModelPosition{0.0f};
  float hideInactiveHorizShift = 350;  // local units
  float revealDelayedAfterFirstTouch = 0.1f;  // scaled seconds
  float landingFromUpDistance = 0;
  float landingspeed = 0;  // landing progress per real second; > 0
  engine::Handle<PlaneDefinitions> planeDefinitions;  // from the application manager
  int optionCount = 0;
  std::vector<SelectPlanePanelOption> option;  // the public planes in catalogue order
  int OnGuiCounter = 0;
  bool dragging = false;
  bool firstScrollViewTouch = true;
  float cellWidth = 0;
  float lowestCellDistanceFromCenter = 0;
  int centeredCellIndex = -1;       // -1 until the carousel is built
  int lastCenteredCellIndex = -1;   // -1 until the panel has started
  engine::RoutineHandle hideOtherCellsRoutine;
  bool otherCellsVisible = false;
  static constexpr float waitBeforeHideOtherCells = 5.0f;  // scaled seconds
  glm::vec3 v{0.0f};
  float shiftX = 0;
  // The option whose purchase the dialog asks about; -1 when none.
  int purchaseOptionIndex = -1;

  static void Register(engine::Registry& r);

  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnInterfaceEvent() override;
  void OnUpdate() override;

  void PointerDown();
  void PointerUp();
  void StartDrag();
  void EndDrag();

  void UpdateGUI();
  void HideOtherCellsNow();
  void ActivatePlane(int optionIndex, float defaultPulseMultiplier);
  void DeactivatePlane(int optionIndex);
  void MoveToCell(int cellIndex);
  void LerpToCell(int cellIndex);
  void MoveToCellOfPlaneWithThisID(const std::string& focusedPlaneId);
  void SwitchModelMaterial(int optionIndex, const engine::MaterialRef& newMaterial);
  void RestoreModel(int optionIndex);
  void StartHidingOtherCellsTimer();
  void RevealOtherCells();
  void PseudoLandWithSelectedModelFromAbove();
  void PurchasePlane();
  void CancelPlanePurchase();
  void ProcessPlanePurchase();

 private:
  void BuildCarousel();
  void SimplifyPlaneModel(engine::Entity& model);
  void MakePlaneModelReadyForSelector(int optionIndex);
  bool InRange(int optionIndex) const { return optionIndex >= 0 && optionIndex < optionCount; }
  engine::Entity* Model(int optionIndex) const;
  Rotate* Turntable(int optionIndex) const;
  // The model's rotators, its turntable included, into a list kept for reuse.
  const std::vector<Rotate*>& RotatorsOf(const engine::Entity& model);
  void PlaceOtherModels(float shift, bool whileDragging);
  engine::Routine HideOtherCellsCoroutine();
  engine::Routine RevealOtherCellsCoroutine();
  engine::Routine PseudoLandWithSelectedModelFromAboveCoroutine();

  std::vector<Rotate*> rotators_;  // scratch
};

}  // namespace game
