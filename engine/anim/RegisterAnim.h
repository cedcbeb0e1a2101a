// Plugs animation into an engine: the AnimSystem subsystem, the Animator
// component and the "anim" asset kind (anims/NAME.json).
#pragma once

namespace engine {

class Engine;
class AnimSystem;

AnimSystem* RegisterAnim(Engine& engine);

}  // namespace engine
