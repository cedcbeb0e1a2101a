/*
 * Builds a carousel with a cell and a model for each public plane and keeps the plane nearest the
 * centre marker active. BuildCarousel fills option, whose index ties cell, model and purchase data
 * together. OnUpdate then measures the cells, and when the nearest one changes it moves the new
 * model to the marker and the old one back to its cell. UpdateGUI draws texts and buttons for the
 * centred option and stores an owned plane as the player's selection. Coroutines slide the other
 * models in and out, and a purchase runs from PurchasePlane through the dialog to
 * ProcessPlanePurchase.
 */
#include "game/gui/menu/SelectPlanePanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/app/AppManager.h"
#include "game/app/Debug.h"
#include "game/app/SceneManagerMenu.h"
#include "game/app/ScreenFader.h"
#include "game/behaviours/Levitate.h"
#include "game/behaviours/Pulse.h"
#include "game/behaviours/Rotate.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlanePartBehavioralModel.h"
#include "game/gui/game/LevelIndicator.h"
#include "game/gui/menu/GUIMenu.h"
#include "game/gui/menu/MenuWidgets.h"
#include "game/gui/menu/PurchaseConfirmationPanel.h"
#include "game/progress/Game.h"
#include "game/progress/PlaneDefinitions.h"

namespace game {

namespace {

// The catalogue the carousel will show: the application manager's, found by
// name while the scene loads (the scene manager learns it only on creation).
PlaneDefinitions* CatalogueFor(SelectPlanePanel& p) {
  const SceneManagerMenu* m = p.sceneManagerMenu.Get();
  AppManager* a = m && m->appManager ? m->appManager.Get() : AppManager::Find(p.engine());
  return a ? a->planeDefinitions.Get() : nullptr;
}

// Returns the first problem found, or an empty string. A missing catalogue is not reported;
// BuildCarousel then builds nothing.
std::string CheckPanel(SelectPlanePanel& p) {
  if (const LevelIndicator* l = p.levelIndicator.Get()) {
    const auto* a = l->entity().GetComponent<engine::Animator>();
    if (!a) return "levelIndicator needs an Animator on its entity";
    if (std::string problem = MissingAnimatorState(a, "levelIndicator", {SelectPlanePanel::levelIndicatorShowState});
        !problem.empty())
      return problem;
  }
  if (!(p.snapLerpSpeed > 0)) return "snapLerpSpeed must be > 0, is " + std::to_string(p.snapLerpSpeed);
  // The landing coroutine's t grows at this rate and must pass 1 to end the loop, which zero or a
  // negative rate would never bring about.
  if (!(p.landingspeed > 0)) return "landingspeed must be > 0, is " + std::to_string(p.landingspeed);
  const engine::Entity* cell = p.firstCell.Get();
  const engine::RectTransform* rect = cell ? cell->GetComponent<engine::RectTransform>() : nullptr;
  // This width is the distance the content scrolls per cell; at 0 each cell would ask for the same
  // scroll position.
  if (!rect || !(rect->rect().width > 0)) return "firstCell must be an entity with a RectTransform of width > 0";
  if (!p.content) return "content must name the carousel's scrolled RectTransform";
  if (!p.center) return "center must name the RectTransform that marks the carousel's centre";
  if (const PlaneDefinitions* d = CatalogueFor(p)) {
    bool anyPublic = false, defaultPublic = false;
    for (const Plane& plane : d->planes) {
      anyPublic |= plane.publicInPlaneSelectPanel;
      // The model's name serves as the plane's identifier, here as in BuildCarousel.
      defaultPublic |= plane.publicInPlaneSelectPanel && plane.model.name == Game::defaultPlaneID;
    }
    if (!anyPublic) return "the App Manager's plane catalogue needs a plane with publicInPlaneSelectPanel true";
    if (!defaultPublic)
      return std::string("the App Manager's plane catalogue needs the default plane \"") + Game::defaultPlaneID +
             "\" with publicInPlaneSelectPanel true (every player owns it)";
  }
  return "";
}

}  // namespace

void SelectPlanePanel::Register(engine::Registry& r) {
  r.RegisterRecord<SelectPlanePanelButtonReferences>("SelectPlanePanelButtonReferences")
      .Field("purchase", &SelectPlanePanelButtonReferences::purchase);
  r.Register<SelectPlanePanel>("SelectPlanePanel")
      .Field("sceneManagerMenu", &SelectPlanePanel::sceneManagerMenu)
      .Field("defaultMaterial", &SelectPlanePanel::defaultMaterial)
      .Field("unpurchasedMaterial", &SelectPlanePanel::unpurchasedMaterial)
      .Field("lockedMaterial", &SelectPlanePanel::lockedMaterial)
      .Field("levelIndicator", &SelectPlanePanel::levelIndicator)
      .Field("title", &SelectPlanePanel::title)
      .Field("price", &SelectPlanePanel::price)
      .Field("overtext", &SelectPlanePanel::overtext)
      .Field("content", &SelectPlanePanel::content)
      .Field("firstCell", &SelectPlanePanel::firstCell)
      .Field("center", &SelectPlanePanel::center)
      .Field("buttons", &SelectPlanePanel::buttons)
      .Field("snapLerpSpeed", &SelectPlanePanel::snapLerpSpeed)
      .Field("defaultModelScale", &SelectPlanePanel::defaultModelScale)
      .Field("defaultModelPosition", &SelectPlanePanel::defaultModelPosition)
      .Field("activeModelScale", &SelectPlanePanel::activeModelScale)
      .Field("activeModelPosition", &SelectPlanePanel::activeModelPosition)
      .Field("hideInactiveHorizShift", &SelectPlanePanel::hideInactiveHorizShift)
      .Field("revealDelayedAfterFirstTouch", &SelectPlanePanel::revealDelayedAfterFirstTouch)
      .Field("landingFromUpDistance", &SelectPlanePanel::landingFromUpDistance)
      .Field("landingspeed", &SelectPlanePanel::landingspeed)
      .Operation("PointerDown", &SelectPlanePanel::PointerDown)
      .Operation("PointerUp", &SelectPlanePanel::PointerUp)
      .Operation("StartDrag", &SelectPlanePanel::StartDrag)
      .Operation("EndDrag", &SelectPlanePanel::EndDrag)
      .Operation("UpdateGUI", &SelectPlanePanel::UpdateGUI)
      .Operation("HideOtherCellsNow", &SelectPlanePanel::HideOtherCellsNow)
      .Operation("StartHidingOtherCellsTimer", &SelectPlanePanel::StartHidingOtherCellsTimer)
      .Operation("RevealOtherCells", &SelectPlanePanel::RevealOtherCells)
      .Operation("PseudoLandWithSelectedModelFromAbove", &SelectPlanePanel::PseudoLandWithSelectedModelFromAbove)
      .Operation("PurchasePlane", &SelectPlanePanel::PurchasePlane)
      .Operation("CancelPlanePurchase", &SelectPlanePanel::CancelPlanePurchase)
      .Operation("ProcessPlanePurchase", &SelectPlanePanel::ProcessPlanePurchase)
      .Validate(CheckPanel);
}

void SelectPlanePanel::OnCreate() {
  if (engine::UIText* t = title.Get()) t->SetText("");
  if (engine::UIText* t = price.Get()) t->SetText("");
}

void SelectPlanePanel::OnEnable() {
  if (const LevelIndicator* l = levelIndicator.Get())
    if (auto* a = l->entity().GetComponent<engine::Animator>()) a->Play(levelIndicatorShowState);
}

// Not done in OnCreate, because the catalogue is reached through the scene manager, which learns
// its application manager on its own creation.
void SelectPlanePanel::OnStart() { BuildCarousel(); }

// OnUpdate measures no cells until this count reaches interfacePassesBeforeStart.
void SelectPlanePanel::OnInterfaceEvent() { ++OnGuiCounter; }

// Null for an index out of range as well as for a model that is gone, so callers need only the one
// test.
engine::Entity* SelectPlanePanel::Model(int optionIndex) const {
  return InRange(optionIndex) ? option[static_cast<size_t>(optionIndex)].planeModel.Get() : nullptr;
}

// Gives the Rotate on the model's own entity, not those on its parts.
Rotate* SelectPlanePanel::Turntable(int optionIndex) const {
  const engine::Entity* m = Model(optionIndex);
  return m ? m->GetComponent<Rotate>() : nullptr;
}

// The result is one shared buffer that the next call refills, so a caller must not keep it, nor
// call this again while looping over it.
const std::vector<Rotate*>& SelectPlanePanel::RotatorsOf(const engine::Entity& model) {
  rotators_.clear();
  model.GetComponentsInChildren(rotators_, true);
  return rotators_;
}

// Building, in order: the catalogue, the cells, the models, what each plane
// costs and whether it is owned, the stored selection centred, the others hidden.
void SelectPlanePanel::BuildCarousel() {
  if (const SceneManagerMenu* m = sceneManagerMenu.Get())
    if (const AppManager* a = m->appManager.Get()) planeDefinitions = a->planeDefinitions;
  // When the scene manager gives no application manager, a catalogue already held in
  // planeDefinitions is used.
  PlaneDefinitions* catalogue = planeDefinitions.Get();
  engine::Entity* first = firstCell.Get();
  if (!catalogue || !first) return;
  if (LevelIndicator* l = levelIndicator.Get()) l->UpdateLevel(Game::GetHighestLevelReached(), -1);

  optionCount = catalogue->GetNumberOfPublicPlaneModels();
  option.assign(static_cast<size_t>(optionCount), SelectPlanePanelOption{});
  // The code below uses option[0] without a test, so an empty catalogue has to stop here.
  if (optionCount == 0) return;

  // Switched on before it is measured and copied, since it is both cell 0 and the template for the
  // others.
  first->SetActive(true);
  if (const auto* rect = first->GetComponent<engine::RectTransform>()) cellWidth = rect->rect().width;
  option[0].cell = first;
  // Taken before the renaming, which also waits until the copies are made: a first cell called
  // "Cell" gives "Cell (0)", "Cell (1)" and so on.
  const std::string cellName = first->name;
  for (int k = 1; k < optionCount; ++k) {
    engine::Entity* copy = engine().InstantiateCopy(*first, first->parent());
    copy->transform().SetLocalPosition(glm::vec3(0.0f));
    copy->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    copy->transform().SetLocalScale(glm::vec3(1.0f));
    option[static_cast<size_t>(k)].cell = copy;
  }
  for (int k = 0; k < optionCount; ++k)
    if (engine::Entity* c = option[static_cast<size_t>(k)].cell.Get()) c->name = cellName + " (" + std::to_string(k) + ")";

  // The models start where the centre marker stands, turned as it is: that
  // turn is the one the turntable goes back to.
  const engine::Transform* marker = center ? &center->transform() : &transform();
  int k = 0;
  for (const Plane& plane : catalogue->planes) {
    // Here k advances only for planes that are taken, so option has no gaps: public, hidden,
    // public fills options 0 and 1.
    if (!plane.publicInPlaneSelectPanel || !plane.model) continue;
    SelectPlanePanelOption& o = option[static_cast<size_t>(k)];
    engine::Entity* model = engine().Instantiate(*plane.model.get(), marker->position(), marker->rotation());
    o.planeModel = model;
    o.planeId = plane.model.name;
    SimplifyPlaneModel(*model);
    MakePlaneModelReadyForSelector(k);
    // Keeps k inside option, which was sized from the catalogue's count before this loop.
    if (++k == optionCount) break;
  }

  const int highest = Game::GetHighestLevelReached();
  for (SelectPlanePanelOption& o : option) {
    // An option's index differs from the catalogue's once a plane has been left out, so the entry
    // is looked up by identifier.
    const Plane& plane = catalogue->planes[static_cast<size_t>(catalogue->GetPlaneArrayIndexByID(o.planeId))];
    o.name = plane.readableName;
    o.purchasePrice = plane.purchasePrice;
    o.unlockPurchaseOnLevel = plane.unlockPurchaseOnLevel;
  }
  for (SelectPlanePanelOption& o : option) o.purchased = Game::playerAssets.IsPlanePurchased(o.planeId);
  for (int n = 0; n < optionCount; ++n) {
    SelectPlanePanelOption& o = option[static_cast<size_t>(n)];
    engine::Entity* model = o.planeModel.Get();
    if (!model) continue;
    if (!o.purchased) {
      SwitchModelMaterial(n, unpurchasedMaterial);
      for (Rotate* r : RotatorsOf(*model)) r->DeactivateRotoFake();
    }
    // Tested after ownership, so the locked material replaces the unpurchased one. It applies to
    // an owned plane too when its level is not reached, which agrees with UpdateGUI.
    if (highest < o.unlockPurchaseOnLevel) {
      SwitchModelMaterial(n, lockedMaterial);
      for (Rotate* r : RotatorsOf(*model)) r->DeactivateRotoFake();
    }
  }

  MoveToCellOfPlaneWithThisID(Game::GetSelectedPlayerPlaneID());
  // Set before ActivatePlane, because UpdateGUI returns at once while this is -1. Being equal to
  // the centred index, it also keeps the first OnUpdate from taking the stored selection for a
  // change and playing the select sound.
  lastCenteredCellIndex = centeredCellIndex;
  ActivatePlane(centeredCellIndex, 0);
  HideOtherCellsNow();
}

// Makes a display piece of a flying plane. Flight, part behaviour and the colliders on the model's
// own entity are disabled but stay in place; the trails are destroyed.
void SelectPlanePanel::SimplifyPlaneModel(engine::Entity& model) {
  if (auto* f = model.GetComponent<FlightModel>()) f->SetEnabled(false);
  if (auto* b = model.GetComponent<PlaneBehavioralModel>()) b->SetEnabled(false);
  // The model's own volume: it only takes hits in play.
  for (engine::Collider* c : model.GetComponents<engine::Collider>()) c->SetEnabled(false);
  std::vector<engine::TrailRenderer*> trails;
  model.GetComponentsInChildren(trails, true);
  // The trails are gathered before the first is destroyed, so the hierarchy is not searched while
  // it changes. The trail's whole entity goes, with whatever else it carries.
  for (engine::TrailRenderer* t : trails) engine().Destroy(&t->entity());
  std::vector<PlanePartBehavioralModel*> parts;
  model.GetComponentsInChildren(parts, true);
  for (PlanePartBehavioralModel* p : parts) p->SetEnabled(false);
  // On unscaled time the parts keep turning when game time is slowed or stopped.
  for (Rotate* r : RotatorsOf(model)) r->inUnscaledTime = true;
  // Only the carousel's camera draws them: they take the centre marker's layer.
  if (const engine::RectTransform* c = center.Get()) {
    const int layer = c->entity().layer;
    // Walks the hierarchy with an explicit stack: take one transform, set its layer, push its
    // children, until the stack is empty.
    std::vector<engine::Transform*> below{&model.transform()};
    while (!below.empty()) {
      engine::Transform* t = below.back();
      below.pop_back();
      t->entity().layer = layer;
      for (engine::Transform* child : t->children()) below.push_back(child);
    }
  }
}

void SelectPlanePanel::MakePlaneModelReadyForSelector(int optionIndex) {
  engine::Entity* model = Model(optionIndex);
  if (!model) return;
  // Added to the model's own entity, because that is where Turntable and DeactivatePlane look for
  // it.
  auto* turntable = model->AddComponent<Rotate>();
  turntable->inUnscaledTime = true;
  turntable->speedY = turntableSpeedY;
  auto* levitate = model->AddComponent<Levitate>();
  levitate->speed = levitateSpeed;
  levitate->amplitude = levitateAmplitude;
  // Parks the model, stopped, in its cell. The Pulse is added only afterwards, so this call finds
  // none to reset and the Pulse joins a model already at its default scale.
  DeactivatePlane(optionIndex);
  model->transform().SetLocalScale(defaultModelScale);
  model->AddComponent<Pulse>();
}

// Moves the model to the centre marker, starts its motion and refreshes the interface. It does not
// send the previously active model back; that takes a separate DeactivatePlane.
void SelectPlanePanel::ActivatePlane(int optionIndex, float defaultPulseMultiplier) {
  if (!InRange(optionIndex)) {
    Debug::LogError("ActivatePlane() index out of range");
    return;
  }
  const SelectPlanePanelOption& o = option[static_cast<size_t>(optionIndex)];
  engine::Entity* model = o.planeModel.Get();
  if (!model) return;
  for (Rotate* r : RotatorsOf(*model)) {
    r->active = true;
    // A plane that is not owned still turns, but its roto fake stays off, as BuildCarousel and
    // DeactivatePlane left it.
    if (o.purchased) r->ActivateRotoFake();
  }
  if (auto* l = model->GetComponent<Levitate>()) l->SetEnabled(true);
  // The parent changes first, because the position and scale set below are local and must count
  // from the marker.
  if (engine::RectTransform* c = center.Get()) model->transform().SetParent(&c->transform());
  model->transform().SetLocalPosition(activeModelPosition);
  model->transform().SetLocalScale(activeModelScale);
  if (auto* p = model->GetComponent<Pulse>()) p->Begin(defaultPulseMultiplier);
  // This draws the option at centeredCellIndex, not at optionIndex, so callers pass the centred
  // index.
  UpdateGUI();
}

void SelectPlanePanel::DeactivatePlane(int optionIndex) {
  engine::Entity* model = Model(optionIndex);
  if (!model) return;
  Rotate* turntable = model->GetComponent<Rotate>();
  for (Rotate* r : RotatorsOf(*model)) {
    // Only the turntable goes back to its default rotation; the parts' Rotates just stop.
    if (r == turntable) r->SetRotationToDefault();
    r->active = false;
    r->DeactivateRotoFake();
  }
  if (auto* l = model->GetComponent<Levitate>()) l->SetEnabled(false);
  if (engine::Entity* cell = option[static_cast<size_t>(optionIndex)].cell.Get())
    model->transform().SetParent(&cell->transform());
  model->transform().SetLocalPosition(defaultModelPosition);
  model->transform().SetLocalScale(defaultModelScale);
  if (auto* p = model->GetComponent<Pulse>()) p->ResetToInitialAndEnd();
}

void SelectPlanePanel::OnUpdate() {
  // The count of passes holds back both the measuring and the snapping; until then the carousel
  // stays where MoveToCell put it.
  if (OnGuiCounter < interfacePassesBeforeStart || optionCount == 0) return;
  const engine::RectTransform* c = center.Get();
  if (!c) return;
  // World positions are compared, so the cells and the marker need not share a parent.
  const float centerX = c->transform().position().x;
  lowestCellDistanceFromCenter = std::numeric_limits<float>::max();
  for (int k = 0; k < optionCount; ++k) {
    SelectPlanePanelOption& o = option[static_cast<size_t>(k)];
    const engine::Entity* cell = o.cell.Get();
    if (!cell) continue;
    o.cellDistanceFromCenter = std::abs(cell->transform().position().x - centerX);
    // The strict comparison lets the lower index win a tie: distances 120, 40 and 40 centre cell
    // 1.
    if (o.cellDistanceFromCenter < lowestCellDistanceFromCenter) {
      lowestCellDistanceFromCenter = o.cellDistanceFromCenter;
      centeredCellIndex = k;
    }
  }
  if (centeredCellIndex != lastCenteredCellIndex) {
    ActivatePlane(centeredCellIndex, 1);
    // With -1 nothing was centred before, so there is no model to send back and no sound to play.
    if (lastCenteredCellIndex != -1) {
      Rotate* now = Turntable(centeredCellIndex);
      const Rotate* before = Turntable(lastCenteredCellIndex);
      // Has to come before DeactivatePlane, which resets the old turntable. The new plane then
      // carries on the turn where the old one had got to.
      if (now && before) now->SetCurrentRotation(before->GetCurrentRotation());
      DeactivatePlane(lastCenteredCellIndex);
      PlayMenuSound(sceneManagerMenu, SoundManager::soundId::planeSelect);
    }
  }
  lastCenteredCellIndex = centeredCellIndex;
  // Runs in each frame without a drag, so the snap takes over as soon as EndDrag clears the flag.
  if (!dragging) LerpToCell(centeredCellIndex);
}

void SelectPlanePanel::LerpToCell(int cellIndex) {
  engine::RectTransform* c = content.Get();
  if (!c) return;
  glm::vec2 p = c->anchoredPosition();
  // The step is a share of the distance left: a rate of 10 and a frame of 0.02 s give 0.2, so 100
  // units become 80. The cap at 1 keeps a long frame from overshooting.
  const float factor = std::min(engine().time().unscaledDeltaTime * snapLerpSpeed, 1.0f);
  p.x += (-cellWidth * static_cast<float>(cellIndex) - p.x) * factor;
  c->SetAnchoredPosition(p);
}

// Jumps there without easing. The content stands at -cellWidth times the index, so a width of 300
// puts cell 2 at -600. The index is set here as well because OnUpdate does not measure the cells
// yet while the carousel is being built.
void SelectPlanePanel::MoveToCell(int cellIndex) {
  if (engine::RectTransform* c = content.Get())
    c->SetAnchoredPosition({-cellWidth * static_cast<float>(cellIndex), c->anchoredPosition().y});
  centeredCellIndex = cellIndex;
}

// A stored identifier that names no public plane (a plane taken out of the
// carousel, a damaged store) centres the first one.
void SelectPlanePanel::MoveToCellOfPlaneWithThisID(const std::string& focusedPlaneId) {
  for (int k = 0; k < optionCount; ++k)
    if (option[static_cast<size_t>(k)].planeId == focusedPlaneId) {
      MoveToCell(k);
      return;
    }
  MoveToCell(0);
}

// Tells three cases apart: level reached and owned, level reached and for sale, level not reached.
// The level is tested first, so an owned plane below its level shows as locked and is not
// selected.
void SelectPlanePanel::UpdateGUI() {
  if (lastCenteredCellIndex == -1 || !InRange(centeredCellIndex)) return;
  const SelectPlanePanelOption& o = option[static_cast<size_t>(centeredCellIndex)];
  GUIMenu* gui = nullptr;
  if (const SceneManagerMenu* m = sceneManagerMenu.Get()) gui = m->guiMenu.Get();
  if (gui) gui->UpdateCreditAmount();
  auto set = [](const engine::Handle<engine::UIText>& text, std::string value) {
    if (engine::UIText* t = text.Get()) t->SetText(std::move(value));
  };
  engine::Entity* purchase = buttons.purchase.Get();
  const int highest = Game::GetHighestLevelReached();
  if (highest >= o.unlockPurchaseOnLevel) {
    set(title, engine::ToUpperLatin(o.name));
    set(overtext, "");
    if (LevelIndicator* l = levelIndicator.Get()) l->UpdateLevel(highest, -1);
    if (o.purchased) {
      set(price, "");
      if (gui) gui->SetPlayButtonState(true);
      if (purchase) purchase->SetActive(false);
      // Centring an owned plane is what selects it. Passing over one that is locked or for sale
      // leaves the stored selection as it was.
      Game::SetSelectedPlayerPlaneID(o.planeId);
      return;
    }
    const std::string amount = std::to_string(o.purchasePrice);
    if (gui) gui->SetPlayButtonState(false);
    // Exactly enough is enough: 500 credits cover a price of 500. With 499 the price turns red and
    // the purchase button stays visible but cannot be pressed.
    const bool affordable = Game::playerAssets.credits >= o.purchasePrice;
    set(price, affordable ? amount : "<color=red>" + amount + "</color>");
    if (purchase) {
      if (auto* b = purchase->GetComponent<engine::UIButton>()) b->SetInteractable(affordable);
      purchase->SetActive(true);
    }
    return;
  }
  set(title, "");
  set(price, "");
  set(overtext, "达到关卡 <color=red>" + std::to_string(o.unlockPurchaseOnLevel) + "</color> 解锁");
  // Only this case passes a level to reach: with 4 reached and 7 needed the call is UpdateLevel(4,
  // 7), while the other cases pass -1.
  if (LevelIndicator* l = levelIndicator.Get()) l->UpdateLevel(highest, o.unlockPurchaseOnLevel);
  if (gui) gui->SetPlayButtonState(false);
  if (purchase) purchase->SetActive(false);
}

// The materials replaced are not remembered, which is why RestoreModel puts on defaultMaterial
// instead of bringing back the former ones.
void SelectPlanePanel::SwitchModelMaterial(int optionIndex, const engine::MaterialRef& newMaterial) {
  const engine::Entity* model = Model(optionIndex);
  if (!model) return;
  std::vector<engine::MeshRenderer*> renderers;
  model->GetComponentsInChildren(renderers, true);
  for (engine::MeshRenderer* r : renderers) r->SetAllMaterials(newMaterial);
}

void SelectPlanePanel::RestoreModel(int optionIndex) {
  Rotate* turntable = Turntable(optionIndex);
  const glm::quat rotation = turntable ? turntable->GetCurrentRotation() : glm::quat(1, 0, 0, 0);
  SwitchModelMaterial(optionIndex, defaultMaterial);
  if (turntable) turntable->SetCurrentRotation(rotation);
  // Activates the plane a second time, now as an owned one: its roto fake starts, it pulses, and
  // UpdateGUI enables play and stores the selection. This works only if the caller has set
  // purchased beforehand.
  ActivatePlane(centeredCellIndex, purchasedPulseMultiplier);
}

void SelectPlanePanel::PointerDown() {
  RevealOtherCells();
  // Cleared after the reveal is started, so that a coroutine which begins running inside that call
  // still sees the first touch.
  firstScrollViewTouch = false;
}

void SelectPlanePanel::PointerUp() { StartHidingOtherCellsTimer(); }
// While this is set, OnUpdate does not pull the content to a cell and the hiding coroutine does
// not move the models.
void SelectPlanePanel::StartDrag() { dragging = true; }
void SelectPlanePanel::EndDrag() { dragging = false; }

void SelectPlanePanel::HideOtherCellsNow() {
  for (int k = 0; k < optionCount; ++k) {
    if (k == centeredCellIndex) continue;
    engine::Entity* model = Model(k);
    if (!model) continue;
    // With cell 2 centred, models 0 and 1 go left and models 3 and 4 go right. Only the models
    // move; the cells stay put, so the distances OnUpdate measures are not affected.
    const float side = k < centeredCellIndex ? -1.0f : 1.0f;
    model->transform().SetLocalPosition(defaultModelPosition + glm::vec3(side * hideInactiveHorizShift, 0, 0));
  }
  otherCellsVisible = false;
}

void SelectPlanePanel::StartHidingOtherCellsTimer() {
  // Stopping the pending routine restarts the wait, so two releases in quick succession lead to
  // one hide.
  StopRoutine(hideOtherCellsRoutine);
  hideOtherCellsRoutine = StartRoutine(HideOtherCellsCoroutine());
}

void SelectPlanePanel::RevealOtherCells() {
  StopRoutine(hideOtherCellsRoutine);
  // A hide stopped during its wait has not yet cleared this flag, so the models are still in view
  // and no reveal or sound is needed.
  if (otherCellsVisible) return;
  StartRoutine(RevealOtherCellsCoroutine());
  otherCellsVisible = true;
}

// Every model but the centred one, `shift` out to its side and sunk a little
// with it; left where it is while the player drags, unless revealing.
void SelectPlanePanel::PlaceOtherModels(float shift, bool whileDragging) {
  for (int k = 0; k < optionCount; ++k) {
    if (k == centeredCellIndex) continue;
    v.x = shift * (k < centeredCellIndex ? -1.0f : 1.0f);
    // The sink follows the shift down to a floor: were sinkPerShift -0.1 and sinkMax 5, a shift of
    // 30 would give -3 and one of 80 would give -5.
    v.y = std::clamp(sinkPerShift * shift, -sinkMax, 0.0f);
    if (dragging && !whileDragging) continue;
    if (engine::Entity* model = Model(k)) model->transform().SetLocalPosition(defaultModelPosition + v);
  }
}

engine::Routine SelectPlanePanel::HideOtherCellsCoroutine() {
  // During this wait a new touch can still call the hide off unnoticed, because the flag, the
  // sound and the models change only after it.
  co_await engine::WaitForSeconds(waitBeforeHideOtherCells);
  otherCellsVisible = false;
  PlayMenuSound(sceneManagerMenu, SoundManager::soundId::guiSwoosh);
  v = glm::vec3(0.0f);
  shiftX = 0;
  // Each step covers a share of what is left, so the shift nears its goal without quite getting
  // there: towards 100 at a factor of 0.5 it goes 50, 75, 87.5. Stopping a little short lets the
  // loop end.
  while (shiftX < hideInactiveHorizShift - hideStopShort) {
    const float factor = std::min(engine().time().unscaledDeltaTime * hideLerpRate, 1.0f);
    shiftX += (hideInactiveHorizShift - shiftX) * factor;
    PlaceOtherModels(shiftX, false);
    co_await engine::NextFrame();
  }
}

engine::Routine SelectPlanePanel::RevealOtherCellsCoroutine() {
  if (firstScrollViewTouch) co_await engine::WaitForSeconds(revealDelayedAfterFirstTouch);
  PlayMenuSound(sceneManagerMenu, SoundManager::soundId::guiSwoosh);
  v = glm::vec3(0.0f);
  // Starts from the fully hidden shift and shrinks it by a share per frame: 100 at a factor of
  // 0.25 goes to 75, then 56.25.
  shiftX = hideInactiveHorizShift;
  while (shiftX > revealDoneBelow) {
    const float factor = std::min(engine().time().unscaledDeltaTime * revealLerpRate, 1.0f);
    shiftX -= shiftX * factor;
    PlaceOtherModels(shiftX, true);
    co_await engine::NextFrame();
  }
  // The loop leaves a small rest of up to revealDoneBelow; this puts the models exactly at their
  // default position.
  PlaceOtherModels(0, true);
}

void SelectPlanePanel::PseudoLandWithSelectedModelFromAbove() {
  StartRoutine(PseudoLandWithSelectedModelFromAboveCoroutine());
}

// On real time. It ends early when another plane is centred meanwhile: that
// model has gone back to its cell, which it must not land in.
engine::Routine SelectPlanePanel::PseudoLandWithSelectedModelFromAboveCoroutine() {
  const int landing = centeredCellIndex;
  engine::Entity* model = Model(landing);
  if (!model) co_return;
  // The model may be destroyed while the coroutine is suspended, so it is looked up through this
  // handle after each wait.
  const engine::Handle<engine::Entity> kept(model);
  model->transform().SetLocalPosition(activeModelPosition + glm::vec3(0, landingFromUpDistance, 0));
  float t = 0;
  for (;;) {
    model = kept.Get();
    if (!model || centeredCellIndex != landing) co_return;
    const glm::vec3 p = model->transform().localPosition();
    // The share is taken from the current position and grows with t: from a height of 100, t at 0,
    // 0.1 and 0.2 gives 100, 90 and 72.
    model->transform().SetLocalPosition(p + (activeModelPosition - p) * std::clamp(t, 0.0f, 1.0f));
    co_await engine::NextFrame();
    t += engine().time().unscaledDeltaTime * landingspeed;
    if (t > 1) break;
  }
  // The loop breaks as soon as t passes 1, without placing the model for that step, so the exact
  // end position is set here.
  model = kept.Get();
  if (model && centeredCellIndex == landing) model->transform().SetLocalPosition(activeModelPosition);
}

void SelectPlanePanel::PurchasePlane() {
  PlayMenuSound(sceneManagerMenu, SoundManager::soundId::guiClick);
  if (!InRange(centeredCellIndex)) return;
  // Kept apart from centeredCellIndex, which may change while the dialog is open;
  // ProcessPlanePurchase compares the two.
  purchaseOptionIndex = centeredCellIndex;
  if (const SceneManagerMenu* m = sceneManagerMenu.Get())
    if (const GUIMenu* g = m->guiMenu.Get())
      if (PurchaseConfirmationPanel* d = g->panels.purchaseConfirmation.Get())
        d->Show(option[static_cast<size_t>(centeredCellIndex)].name);
}

void SelectPlanePanel::CancelPlanePurchase() {
  PlayMenuSound(sceneManagerMenu, SoundManager::soundId::guiClick);
  // A confirm that still arrives finds -1, which is no valid index, and buys nothing.
  purchaseOptionIndex = -1;
}

// Only the plane the dialog asked about, still centred, unlocked, not owned
// and covered by the credits is bought: a confirm can arrive after the
// carousel coasted on, or twice.
void SelectPlanePanel::ProcessPlanePurchase() {
  const int asked = purchaseOptionIndex;
  // Cleared before any test, so each question allows one attempt, whether it succeeds or not.
  purchaseOptionIndex = -1;
  if (asked != centeredCellIndex || !InRange(asked)) return;
  SelectPlanePanelOption& o = option[static_cast<size_t>(asked)];
  if (o.purchased || Game::GetHighestLevelReached() < o.unlockPurchaseOnLevel ||
      Game::playerAssets.credits < o.purchasePrice)
    return;
  Game::playerAssets.PurchasePlane(o.planeId);
  Game::playerAssets.ReduceCredits(o.purchasePrice);
  o.purchased = true;
  // Comes after the credits and purchased are updated, because the refresh it sets off draws the
  // credit amount and reads that flag. The centred index equals asked here, as tested above.
  RestoreModel(centeredCellIndex);
  PlayMenuSound(sceneManagerMenu, SoundManager::soundId::planePurchase);
  if (const SceneManagerMenu* m = sceneManagerMenu.Get())
    if (ScreenFader* f = m->screenFader.Get()) f->FadeScreenIn(ScreenFader::white, false, false);
}

}  // namespace game
