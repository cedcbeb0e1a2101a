// Helpers for the interface and animation tests: an engine with the interface layer,
// scenes read from tests/data/ui, a component whose operations count their
// calls, and pointer events fed through the frame loop.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestSupport.h"

namespace uitest {

// Counts how often each of its operations was called, and in which order.
class UiTestCounter : public engine::Component {
 public:
  static void Register(engine::Registry& r) {
    r.Register<UiTestCounter>("UiTestCounter")
        .Operation("Count", &UiTestCounter::Count)
        .Operation("Down", &UiTestCounter::Down)
        .Operation("Up", &UiTestCounter::Up)
        .Operation("BeginDrag", &UiTestCounter::BeginDrag)
        .Operation("EndDrag", &UiTestCounter::EndDrag)
        .Operation("AnimationEnded", &UiTestCounter::AnimationEnded);
  }
  void Count() { Note("Count"); }
  void Down() { Note("Down"); }
  void Up() { Note("Up"); }
  void BeginDrag() { Note("BeginDrag"); }
  void EndDrag() { Note("EndDrag"); }
  void AnimationEnded() {
    Note("AnimationEnded");
    endedAt.push_back(engine().time().realTime);
  }
  int Calls(const std::string& op) const {
    auto it = calls.find(op);
    return it == calls.end() ? 0 : it->second;
  }
  std::map<std::string, int> calls;
  std::vector<std::string> order;
  std::vector<double> endedAt;

 private:
  void Note(const std::string& op) {
    ++calls[op];
    order.push_back(op);
  }
};

struct UiFixture {
  std::unique_ptr<engine::Engine> engine = testsupport::MakeEngine();
  engine::UiSystem* ui = nullptr;
  std::vector<engine::PointerEvent> pointer;

  UiFixture() {
    ui = engine::RegisterUi(*engine);
    UiTestCounter::Register(engine->registry());
    ui->SetScreenSize({1280, 720});
    ui->SetPointerSource([this] { return &pointer; });
  }
  // Builds the scene file below tests/data and makes it live.
  void Load(const std::string& relative) {
    std::string file = engine->assets().FindFile(relative);
    for (engine::Entity* e : engine::SceneLoader::BuildSceneFromText(*engine, engine->assets().ReadText(relative), file))
      engine->Adopt(e);
  }
  engine::Entity& Find(const std::string& name) {
    for (const auto& e : engine->entities())
      if (e && e->name == name) return *e;
    throw std::runtime_error("no entity " + name);
  }
  // One frame with these pointer events; returns them as the interface left them.
  std::vector<engine::PointerEvent> Frame(std::vector<engine::PointerEvent> events = {}) {
    pointer = std::move(events);
    engine->Frame();
    std::vector<engine::PointerEvent> out = pointer;
    pointer.clear();
    return out;
  }
  static engine::PointerEvent Event(engine::PointerEvent::Kind kind, glm::vec2 p, int id = 0) {
    engine::PointerEvent e;
    e.kind = kind;
    e.position = p;
    e.pointerId = id;
    return e;
  }
  // Down in one frame, up in the next; true when the interface took the press.
  bool Tap(glm::vec2 p) {
    bool taken = Frame({Event(engine::PointerEvent::Kind::Down, p)})[0].consumed;
    Frame({Event(engine::PointerEvent::Kind::Up, p)});
    return taken;
  }
};

}  // namespace uitest
