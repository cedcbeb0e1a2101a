/*
 * Turns a push of a horizontal axis into a drag of the scroll view. Move picks the neighbouring
 * cell and presses the view, OnUpdate feeds it a drag step each frame until the panel reports that
 * cell as centred, and Finish lets go. The shared state is direction: it is non-zero from an
 * accepted Move until Finish, which blocks a second move and marks a drag that OnDisable has to
 * end.
 */
#include "game/gui/menu/PlaneCarouselKeys.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/UIScrollView.h"
#include "game/gui/menu/CreditDialogPanel.h"
#include "game/gui/menu/GUIMenu.h"
#include "game/gui/menu/PurchaseConfirmationPanel.h"
#include "game/gui/menu/SelectPlanePanel.h"

namespace game {

void PlaneCarouselKeys::Register(engine::Registry& r) {
  r.Register<PlaneCarouselKeys>("PlaneCarouselKeys")
      .Field("guiMenu", &PlaneCarouselKeys::guiMenu)
      .Field("selectPlanePanel", &PlaneCarouselKeys::selectPlanePanel)
      .Field("scrollView", &PlaneCarouselKeys::scrollView)
      .Field("dragSpeed", &PlaneCarouselKeys::dragSpeed)
      .Validate([](PlaneCarouselKeys& k) -> std::string {
        // Written as a negated comparison so that NaN is refused too.
        if (!(k.dragSpeed > 0)) return "dragSpeed must be > 0";
        if (!k.guiMenu || !k.selectPlanePanel || !k.scrollView)
          return "guiMenu, selectPlanePanel and scrollView must all be set";
        return "";
      });
}

bool PlaneCarouselKeys::MayMove() const {
  const GUIMenu* g = guiMenu.Get();
  const SelectPlanePanel* p = selectPlanePanel.Get();
  if (!g || !p || !scrollView || g->guiState != GUIMenu::GUIState::main) return false;
  // An index of -1 means no cell has been centred yet, so there is no neighbour to move to.
  if (!p->isActiveAndEnabled() || p->lastCenteredCellIndex == -1) return false;
  auto shown = [](const engine::Component* c) { return c && c->entity().activeInHierarchy(); };
  return !shown(g->panels.purchaseConfirmation.Get()) && !shown(g->panels.creditDialog.Get());
}

bool PlaneCarouselKeys::Move(int towards) {
  engine::UIScrollView* sv = scrollView.Get();
  const SelectPlanePanel* p = selectPlanePanel.Get();
  if (direction != 0 || towards == 0 || !sv || !p || !MayMove() || sv->dragging()) return false;
  // There is no wrap-around: with 5 options, right from cell 3 asks for 4, and right from cell 4
  // asks for 5 and is refused.
  const int target = p->centeredCellIndex + (towards < 0 ? -1 : 1);
  if (target < 0 || target >= p->optionCount) return false;
  direction = towards < 0 ? -1 : 1;
  targetIndex = target;
  // After the press this handle tells whether the component still exists, before its members are
  // read again.
  const engine::Handle<PlaneCarouselKeys> self(this);
  sv->PointerDown();
  if (self && scrollView) scrollView->BeginDrag();
  return true;
}

void PlaneCarouselKeys::OnUpdate() {
  if (direction != 0) {
    const SelectPlanePanel* p = selectPlanePanel.Get();
    engine::UIScrollView* sv = scrollView.Get();
    if (!p || !sv || !MayMove() || !sv->dragging() || p->centeredCellIndex == targetIndex) {
      Finish();
    } else {
      // The content moves against the direction: at 2400 units per second and a frame of 1/60 s, a
      // move right drags by -40.
      sv->Drag({-static_cast<float>(direction) * dragSpeed * engine().time().unscaledDeltaTime, 0});
    }
  }
  const engine::Input* input = engine().GetSubsystem<engine::Input>();
  if (!input) return;
  const float h = input->GetAxisRaw("Horizontal");
  const float d = input->GetAxisRaw("DPadHorizontal");
  auto pushed = [](float now, float before, float sign) {
    // Only the crossing counts: 0.4 then 0.6 is a push, 0.6 then 0.9 is a stick still held.
    return now * sign > axisPressedBeyond && before * sign <= axisPressedBeyond;
  };
  int towards = 0;
  if (pushed(h, lastHorizontal, 1) || pushed(d, lastDPadHorizontal, 1)) towards = 1;
  if (pushed(h, lastHorizontal, -1) || pushed(d, lastDPadHorizontal, -1)) towards = -1;
  // Stored even if Move refuses, so a held stick must come back before it counts again.
  lastHorizontal = h;
  lastDPadHorizontal = d;
  if (towards != 0) Move(towards);
}

void PlaneCarouselKeys::OnDisable() {
  if (direction != 0) Finish();
}

// Let go like a finger that stops before lifting: the snap, not a coast, takes it on.
void PlaneCarouselKeys::Finish() {
  // Cleared first, so that a disable set off by the calls below does not finish the move twice.
  direction = 0;
  targetIndex = -1;
  engine::UIScrollView* sv = scrollView.Get();
  if (!sv) return;
  const engine::Handle<engine::UIScrollView> kept(sv);
  if (sv->dragging()) sv->EndDrag();
  if (engine::UIScrollView* s = kept.Get()) {
    s->StopMovement();
    s->PointerUp();
  }
}

}  // namespace game
