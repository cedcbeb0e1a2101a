/*
 * Makes the engine able to load and simulate physics, and turns a scene's "physics" section into
 * world settings. Component types are registered, the world is added to the engine as a subsystem,
 * and callbacks holding a pointer to it handle scene reading and trace output. Values read from a
 * scene are staged in the world rather than applied at once.
 */
#include "engine/physics/RegisterPhysics.h"

#include <array>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

// { "gravity": [x, y, z], "layerCollisions": [["layer A", "layer B", false], ...] }
void ReadPhysicsSection(PhysicsWorld& world, const Json& v, LoadContext& ctx) {
  if (!v.is_object()) ctx.Fail("an object with \"gravity\" and / or \"layerCollisions\"", &v);
  // Starting from the defaults lets a section leave out either key.
  glm::vec3 gravity(0.0f, -9.81f, 0.0f);
  std::array<uint32_t, 32> masks;
  masks.fill(PhysicsWorld::kAllLayers);
  for (auto it = v.begin(); it != v.end(); ++it) {
    ctx.Push(it.key());
    if (it.key() == "gravity") {
      FieldCodec<glm::vec3>::Read(it.value(), gravity, ctx);
    } else if (it.key() == "layerCollisions") {
      size_t n = json_access::ArraySize(it.value(), ctx);
      for (size_t i = 0; i < n; ++i) {
        ctx.Push(i);
        const Json& entry = it.value()[i];
        if (!entry.is_array() || entry.size() != 3 || !entry[0].is_string() || !entry[1].is_string() ||
            !entry[2].is_boolean())
          ctx.Fail("[\"layer\", \"layer\", true or false]", &entry);
        int a = ctx.layers().NameToLayer(entry[0].get<std::string>());
        int b = ctx.layers().NameToLayer(entry[1].get<std::string>());
        // The shifts and indexing below need both layers to be 0 or more, so they rely on Fail not
        // returning for an unknown name.
        if (a < 0) ctx.Fail("a layer named in the scene's \"layers\"", &entry[0]);
        if (b < 0) ctx.Fail("a layer named in the scene's \"layers\"", &entry[1]);
        const bool collide = entry[2].get<bool>();
        // Both directions are written to keep the matrix symmetric, and a later entry for the same
        // pair wins. With layers 8 and 9 and false, bit 9 leaves masks[8] and bit 8 leaves
        // masks[9].
        auto set = [&](int x, int y) {
          uint32_t bit = 1u << y;
          masks[static_cast<size_t>(x)] = collide ? (masks[static_cast<size_t>(x)] | bit) : (masks[static_cast<size_t>(x)] & ~bit);
        };
        set(a, b);
        set(b, a);
        ctx.Pop();
      }
    } else {
      ctx.Fail("\"gravity\" or \"layerCollisions\"");
    }
    ctx.Pop();
  }
  world.StageSceneSettings(gravity, masks.data());
}

}  // namespace

PhysicsWorld& RegisterPhysics(Engine& engine) {
  // A repeat call returns the existing world and registers nothing twice.
  if (PhysicsWorld* existing = engine.GetSubsystem<PhysicsWorld>()) return *existing;
  Registry& r = engine.registry();
  Collider::Register(r);
  BoxCollider::Register(r);
  SphereCollider::Register(r);
  CapsuleCollider::Register(r);
  Rigidbody::Register(r);
  PhysicsWorld* world = engine.AddSubsystem(std::make_unique<PhysicsWorld>(engine));
  r.RegisterSceneSection("physics", [world](const Json& v, LoadContext& ctx) { ReadPhysicsSection(*world, v, ctx); });
  // The trace hands over an untyped pointer, which must point to a Json object.
  engine.AddTraceSection("physics", [world](void* out) {
    Json& j = *static_cast<Json*>(out);
    const PhysicsWorld::Counts c = world->counts();
    j["steps"] = world->stepCount();
    j["bodies"] = c.bodies;
    j["awake"] = c.awake;
    j["volumes"] = c.volumes;
    j["pairs"] = c.pairs;
  });
  return *world;
}

}  // namespace engine
