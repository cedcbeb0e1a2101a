/*
 * Turns the tree under each registered canvas into a draw list and a list of hit targets, then
 * routes pointer events through those targets. Update runs the interface hooks and then Pass,
 * whose Visit walk fills list_ and targets_ in drawing order; Fill copies list_ out for the
 * renderer. For pointer events, HandleOne refreshes targets_ with a walk that does not paint,
 * HitTest reads them from the top down, and pointers_ remembers a taken press until its release.
 * Canvases are held as plain pointers, so each must be removed before it is destroyed.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/HookGuard.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIHorizontalLayoutGroup.h"
#include "engine/ui/UIModalPanel.h"
#include "engine/ui/UISafeArea.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIText.h"

namespace engine {

namespace {

bool Contains(const glm::vec4& r, glm::vec2 p) { return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w; }

// Rectangles are x, y, width, height. (0, 0, 100, 50) with (80, 10, 50, 50) gives (80, 10, 20,
// 40); without an overlap the size is clamped to 0 rather than going negative.
glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

template <class T>
T* Enabled(Entity& e) {
  T* c = e.GetComponent<T>();
  return c && c->isActiveAndEnabled() ? c : nullptr;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}
// Defined here, where Font is a complete type, because font_ is a unique_ptr to a class the header
// only declares.
UiSystem::~UiSystem() = default;

void UiSystem::SetScreenSize(glm::vec2 pixels) { screen_ = glm::max(pixels, glm::vec2(1)); }

glm::vec4 UiSystem::safeArea() const { return safeAreaSet_ ? safeArea_ : glm::vec4(0, 0, screen_.x, screen_.y); }

void UiSystem::SetSafeArea(glm::vec4 area) {
  safeArea_ = area;
  safeAreaSet_ = true;
}

Font& UiSystem::font() {
  if (!font_) font_ = Font::CreateDefault();
  return *font_;
}

void UiSystem::SetFont(std::unique_ptr<Font> font) { font_ = std::move(font); }

void UiSystem::AddCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) { canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end()); }

void UiSystem::OnInputReady(Engine& engine) {
  if (!hookedRenderer_)
    if (auto* renderer = engine.GetSubsystem<Renderer>()) {
      renderer->SetUiPass([this](UiDrawList& list) { Fill(list); });
      hookedRenderer_ = renderer;
    }
  if (auto* screen = engine.GetSubsystem<Screen>()) {
    SetScreenSize({static_cast<float>(screen->width()), static_cast<float>(screen->height())});
    PixelRect safe = screen->safeArea();
    SetSafeArea({safe.xMin(), safe.yMin(), safe.xMax(), safe.yMax()});
  } else if (hookedRenderer_ && hookedRenderer_->width() > 0 && hookedRenderer_->height() > 0) {
    SetScreenSize({static_cast<float>(hookedRenderer_->width()), static_cast<float>(hookedRenderer_->height())});
  }
  std::vector<PointerEvent>* events = nullptr;
  if (pointerSource_) events = pointerSource_();
  else if (auto* input = engine.GetSubsystem<Input>()) events = &input->pointerEvents();
  if (events && !events->empty()) HandlePointerEvents(*events);
}

void UiSystem::OnRender(Engine& engine) {
  if (builtFrame_ != engine.time().frameCount) Update();
}

// Presses on the old scene's buttons end with it; their releases are still taken.
void UiSystem::OnSceneUnloading(Engine&) {
  for (PointerState& s : pointers_) {
    if (UIButton* b = s.downButton.Get()) b->pressCount_ = std::max(0, b->pressCount_ - 1);
    // Only the id is kept. With empty handles, later drags and the release are consumed but reach
    // no scroll view or button.
    PointerState released;
    released.id = s.id;
    s = released;
  }
}

void UiSystem::Fill(UiDrawList& out) {
  if (builtFrame_ != engine_.time().frameCount) Update();
  out.Clear();
  for (const UiQuad& q : list_.quads()) out.Add(q);
}

void UiSystem::Update() {
  // Marked before the hooks run, so a Fill from inside one copies the list as it stands instead of
  // starting Update again.
  builtFrame_ = engine_.time().frameCount;
  engine_.ForEachActiveComponent([](Component& c) { CallGuarded(c, "OnInterfaceEvent", [&] { c.OnInterfaceEvent(); }); });
  Pass(true);
}

void UiSystem::Pass(bool paint) {
  // Stable order by sortOrder; an insertion sort needs no scratch memory.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
  // Rebuilt on each pass, painting or not; list_ is cleared only when painting, so the passes made
  // for pointer events leave the frame's draw list intact.
  targets_.clear();
  modalStart_ = 0;
  modalActive_ = false;
  if (paint) list_.Clear();
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    // A canvas nested in another is drawn as part of its parent's walk.
    if (Entity* p = c->entity().parent())
      if (p->GetComponentInParent<Canvas>()) continue;
    c->Resize(screen_);
    if (auto* rt = c->entity().GetComponent<RectTransform>()) rt->Refresh();
    Visit(c->entity(), *c, c->worldToScreen(), glm::vec4(-1e9f, -1e9f, 2e9f, 2e9f), paint);
  }
}

// Parents come before children and siblings go in order, so a later target lies over an earlier
// one. The clip is passed by value: narrowing it affects the entity's descendants, not its
// siblings.
void UiSystem::Visit(Entity& e, Canvas& canvas, const glm::mat4& worldToScreen, glm::vec4 clip, bool paint) {
  if (!e.activeInHierarchy()) return;
  auto* rt = e.GetComponent<RectTransform>();
  if (rt) {
    // Both come before the rectangle is read and the children are visited, so what they change
    // counts in this same walk.
    if (auto* safe = Enabled<UISafeArea>(e)) safe->Fit(screen_, safeArea());
    if (auto* row = Enabled<UIHorizontalLayoutGroup>(e)) row->Apply();
  }
  if (Enabled<UIModalPanel>(e)) {
    // Taken before the panel's own graphic is added, so that graphic can still be hit while
    // everything earlier cannot. With several panels the last one visited wins.
    modalStart_ = targets_.size();
    modalActive_ = true;
  }
  if (rt)
    if (auto* g = Enabled<UIGraphic>(e)) {
      targets_.push_back({g, g->ScreenRect(worldToScreen), clip, canvas.scaleFactor()});
      if (paint) {
        UiPaint p;
        p.list = &list_;
        p.system = this;
        p.worldToScreen = worldToScreen;
        p.clip = clip;
        p.scaleFactor = canvas.scaleFactor();
        if (auto* b = Enabled<UIButton>(e)) p.tint = b->tint();
        g->Paint(p);
      }
    }
  // Narrowed after the view's own graphic was recorded, so that graphic keeps the outer clip and
  // only the view's descendants are cut to its rectangle.
  if (rt)
    if (auto* sv = Enabled<UIScrollView>(e); sv && sv->clipContent) clip = Intersect(clip, rt->ScreenRect(worldToScreen));
  const auto& children = e.transform().children();
  for (size_t i = 0; i < children.size(); ++i) Visit(children[i]->entity(), canvas, worldToScreen, clip, paint);
}

void UiSystem::VisibleTexts(std::vector<std::string>& out) const {
  out.clear();
  for (const Canvas* c : canvases_) {
    if (Entity* p = c->entity().parent())
      if (p->GetComponentInParent<Canvas>()) continue;
    CollectTexts(c->entity(), out);
  }
}

void UiSystem::CollectTexts(const Entity& e, std::vector<std::string>& out) const {
  if (!e.activeInHierarchy()) return;
  if (const UIText* t = e.GetComponent<UIText>())
    if (t->isActiveAndEnabled() && !t->text().empty() && t->color.a > 0) out.push_back(t->text());
  for (const Transform* child : e.transform().children()) CollectTexts(child->entity(), out);
}

// Walks from the topmost target down to modalStart_. With 5 targets and modalStart_ 3 it tests 4
// and 3, then stops. A miss still counts as taken while a modal panel is up.
UiSystem::Hit UiSystem::HitTest(glm::vec2 p) const {
  for (size_t i = targets_.size(); i-- > modalStart_;) {
    const Target& t = targets_[i];
    if (!t.graphic->raycastTarget || !Contains(t.rect, p) || !Contains(t.clip, p)) continue;
    return {t.graphic, t.scaleFactor, true};
  }
  return {nullptr, 1, modalActive_};
}

// The result points into pointers_, so it is good only until an entry is added or erased.
UiSystem::PointerState* UiSystem::FindPointer(int id) {
  for (auto& s : pointers_)
    if (s.id == id) return &s;
  return nullptr;
}

void UiSystem::HandlePointerEvents(std::vector<PointerEvent>& events) {
  for (PointerEvent& ev : events)
    if (!ev.consumed) HandleOne(ev);
}

void UiSystem::HandleOne(PointerEvent& ev) {
  // Laid out afresh: an earlier event may have changed what is on screen.
  Pass(false);
  switch (ev.kind) {
    case PointerEvent::Kind::Down: {
      if (PointerState* old = FindPointer(ev.pointerId)) {
        // A down without an up (a lost event): drop the old press quietly.
        if (UIButton* b = old->downButton.Get()) b->pressCount_ = std::max(0, b->pressCount_ - 1);
        pointers_.erase(pointers_.begin() + (old - pointers_.data()));
      }
      Hit hit = HitTest(ev.position);
      if (!hit.taken) return;
      ev.consumed = true;
      // Kept even with nothing to press, so that the drags and the release of a taken press stay taken.
      PointerState s;
      s.id = ev.pointerId;
      s.pressPosition = s.lastPosition = ev.position;
      s.scaleFactor = hit.scaleFactor;
      if (hit.graphic) {
        // The graphic that was hit may be a label or icon inside a button, so the button and the
        // scroll view are looked up through its parents. When both are found, the drag threshold
        // decides between click and scroll.
        Entity& e = hit.graphic->entity();
        if (UIButton* b = e.GetComponentInParent<UIButton>(); b && b->interactable && b->isActiveAndEnabled()) {
          s.button = b;
          s.downButton = b;
        }
        if (UIScrollView* sv = e.GetComponentInParent<UIScrollView>(); sv && sv->isActiveAndEnabled()) s.scroll = sv;
      }
      pointers_.push_back(s);
      PointerState& kept = pointers_.back();
      // Copied out so that nothing below depends on pointers_ staying unchanged during the
      // callbacks. The scroll view is looked up after the button's callback, in case that
      // destroyed it.
      Handle<UIButton> button = kept.downButton;
      Handle<UIScrollView> scroll = kept.scroll;
      if (UIButton* b = button.Get()) {
        ++b->pressCount_;
        b->PointerDown();
      }
      if (UIScrollView* sv = scroll.Get()) sv->PointerDown();
      return;
    }
    case PointerEvent::Kind::Drag: {
      PointerState* s = FindPointer(ev.pointerId);
      if (!s) return;
      ev.consumed = true;
      UIScrollView* sv = s->scroll.Get();
      if (!sv) return;
      if (!s->dragging) {
        // The threshold is compared in screen pixels, the drag passed on in canvas units. With
        // threshold 10 and scale 2, a move of (6, 8) has length 10 and is not yet a drag; (12, 16)
        // starts one and drags by (6, 8).
        if (glm::length(ev.position - s->pressPosition) <= sv->dragThreshold) return;
        // Becoming a drag: no click any more, and the content catches up with the pointer.
        s->dragging = true;
        s->button.Reset();
        glm::vec2 delta = (ev.position - s->pressPosition) / s->scaleFactor;
        s->lastPosition = ev.position;
        Handle<UIScrollView> keep = s->scroll;
        sv->BeginDrag();
        if (UIScrollView* still = keep.Get()) still->Drag(delta);
        return;
      }
      glm::vec2 delta = (ev.position - s->lastPosition) / s->scaleFactor;
      s->lastPosition = ev.position;
      sv->Drag(delta);
      return;
    }
    case PointerEvent::Kind::Up: {
      PointerState* found = FindPointer(ev.pointerId);
      if (!found) return;
      ev.consumed = true;
      // The state is copied and its entry erased first, so the callbacks below find this press
      // already over.
      PointerState s = *found;
      pointers_.erase(pointers_.begin() + (found - pointers_.data()));
      bool click = false;
      // Decided before PointerUp, against the layout at release. After a drag the button handle is
      // empty, so downButton still gets its PointerUp but no click follows.
      if (UIButton* b = s.button.Get()) {
        Hit hit = HitTest(ev.position);
        click = hit.graphic && hit.graphic->entity().GetComponentInParent<UIButton>() == b;
      }
      if (UIButton* b = s.downButton.Get()) {
        b->pressCount_ = std::max(0, b->pressCount_ - 1);
        b->PointerUp();
      }
      if (click)
        if (UIButton* b = s.button.Get()) b->Click();
      if (UIScrollView* sv = s.scroll.Get()) {
        if (s.dragging) sv->EndDrag();
        if (UIScrollView* still = s.scroll.Get()) still->PointerUp();
      }
      return;
    }
  }
}

}  // namespace engine
