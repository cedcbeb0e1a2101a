// Plugs the interface layer into an engine: the UiSystem subsystem, every
// interface component, the "uisprite" asset kind and the trace section "ui"
// ({ "texts": [the texts on screen, in drawing order], "quads": count }).
#pragma once

namespace engine {

class Engine;
class UiSystem;

UiSystem* RegisterUi(Engine& engine);

}  // namespace engine
