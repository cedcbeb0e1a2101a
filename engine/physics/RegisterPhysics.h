// Registers the physics components, the "physics" scene section and adds the
// PhysicsWorld to the engine. Call once per engine, before loading a scene.
#pragma once

namespace engine {

class Engine;
class PhysicsWorld;

PhysicsWorld& RegisterPhysics(Engine& engine);

}  // namespace engine
