// Every call from the engine into a component (a hook, a routine's step, a
// bound operation, an animation event, a camera notification) goes through
// CallGuarded: an exception it throws is reported on stderr with the
// component's type and its entity's name, and the frame goes on without it.
// A data error (LoadError) is let through: it ends the run with exit code 1.
#pragma once

#include <exception>
#include <utility>

#include "engine/core/Assets.h"

namespace engine {

class Component;

// `where` names the call: "OnUpdate", "a routine", "a bound operation".
void ReportComponentException(Component& c, const char* where, const char* what);

// False when the call threw.
template <class F>
bool CallGuarded(Component& c, const char* where, F&& call) {
  try {
    std::forward<F>(call)();
    return true;
  } catch (const LoadError&) {
    throw;
  } catch (const std::exception& e) {
    ReportComponentException(c, where, e.what());
  } catch (...) {
    ReportComponentException(c, where, "something that is not a std::exception");
  }
  return false;
}

}  // namespace engine
