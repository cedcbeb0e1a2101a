// The interface layer: each frame it lays out every active canvas, lets
// components see the interface pass (OnInterfaceEvent), builds the draw list the
// renderer draws after the scene, and turns pointer events into button presses,
// scroll drags and blocked touches. Runs the same with or without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/input/Input.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Canvas;
class Entity;
class Font;
class Renderer;
class UIButton;
class UIGraphic;
class UIScrollView;

class UiSystem : public Subsystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  // Follows the Screen subsystem each frame when there is one, else the renderer's size.
  glm::vec2 screenSize() const { return screen_; }
  void SetScreenSize(glm::vec2 pixels);
  // xMin, yMin, xMax, yMax in pixels from the lower-left corner; the whole screen unless set.
  glm::vec4 safeArea() const;
  void SetSafeArea(glm::vec4 area);

  // Where this frame's pointer events come from; by default the Input subsystem's.
  using PointerSource = std::function<std::vector<PointerEvent>*()>;
  void SetPointerSource(PointerSource source) { pointerSource_ = std::move(source); }
  // Runs on every click of a button, before its bound operations (the game plays its click sound).
  std::function<void(UIButton&)> clickHook;

  // Marks what the interface took as consumed; the rest is left for the game.
  void HandlePointerEvents(std::vector<PointerEvent>& events);

  // This frame's draw list, built on first request. The renderer's interface
  // pass calls it; the UI hooks itself into the engine's Renderer on its own.
  void Fill(UiDrawList& out);
  const UiDrawList& drawList() const { return list_; }
  // Layout, interface hooks and draw list now, whatever frame it is.
  void Update();

  // Texts shown now (active, enabled, not empty, not fully transparent), in drawing
  // order: the trace's "ui" section and tests read them.
  void VisibleTexts(std::vector<std::string>& out) const;

  // The interface font, found on first use.
  Font& font();
  void SetFont(std::unique_ptr<Font> font);

  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);

  void OnInputReady(Engine& engine) override;
  void OnRender(Engine& engine) override;
  void OnSceneUnloading(Engine& engine) override;

 private:
  struct Target {
    UIGraphic* graphic;
    glm::vec4 rect;
    glm::vec4 clip;
    float scaleFactor;
  };
  struct PointerState {
    int id = 0;
    Handle<UIButton> button;     // pressed, still a click candidate
    Handle<UIButton> downButton; // gets the pointer-up
    Handle<UIScrollView> scroll;
    glm::vec2 pressPosition{0};
    glm::vec2 lastPosition{0};
    float scaleFactor = 1;
    bool dragging = false;
  };
  struct Hit {
    UIGraphic* graphic = nullptr;
    float scaleFactor = 1;
    bool taken = false;  // the interface keeps the event: something was hit, or a modal panel swallows it
  };

  void Pass(bool paint);
  void CollectTexts(const Entity& e, std::vector<std::string>& out) const;
  void Visit(Entity& e, Canvas& canvas, const glm::mat4& worldToScreen, glm::vec4 clip, bool paint);
  Hit HitTest(glm::vec2 p) const;
  void HandleOne(PointerEvent& ev);
  PointerState* FindPointer(int id);

  Engine& engine_;
  glm::vec2 screen_{1280, 720};
  glm::vec4 safeArea_{0};
  bool safeAreaSet_ = false;
  PointerSource pointerSource_;
  std::unique_ptr<Font> font_;
  std::vector<Canvas*> canvases_;
  std::vector<Target> targets_;
  size_t modalStart_ = 0;
  bool modalActive_ = false;
  std::vector<PointerState> pointers_;
  UiDrawList list_;
  uint64_t builtFrame_ = UINT64_MAX;
  Renderer* hookedRenderer_ = nullptr;  // whose interface pass this fills
};

}  // namespace engine
