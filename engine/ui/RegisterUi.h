// Plugs the interface layer into an engine: the UiSystem subsystem, every
// interface component and the "uisprite" asset kind.
#pragma once

namespace engine {

class Engine;
class UiSystem;

UiSystem* RegisterUi(Engine& engine);

}  // namespace engine
