// Small components for the core's tests: each records its hooks in a shared log.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace coretest {

// An inline function's static is one object for the whole program, so all recorders write to the
// same list and the order of calls between components can be compared.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class Recorder : public engine::Component {
 public:
  std::string label = "r";
  int value = 0;
  engine::Handle<engine::Entity> other;
  engine::Handle<Recorder> peer;

  static void Register(engine::Registry& r) {
    r.Register<Recorder>("Recorder")
        .Field("label", &Recorder::label)
        .Field("value", &Recorder::value)
        .Field("other", &Recorder::other)
        .Field("peer", &Recorder::peer)
        .Operation("Ping", &Recorder::Ping)
        .Validate([](Recorder& c) { return c.value < 0 ? "value must be >= 0" : ""; });
  }
  void Ping() { Note("Ping"); }
  // The label is read at the time of the call. A label set after AddComponent therefore misses the
  // creation hooks, which are logged as "r.OnCreate" and "r.OnEnable".
  void Note(const std::string& what) { Log().push_back(label + "." + what); }

  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnStart() override { Note("OnStart"); }
  void OnUpdate() override { Note("OnUpdate"); }
  void OnLateUpdate() override { Note("OnLateUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

inline void RegisterAll(engine::Engine& e) { Recorder::Register(e.registry()); }

}  // namespace coretest
