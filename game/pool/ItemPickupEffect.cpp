/*
 * Shrinks and lifts an entity from the state Play captures, one step per update until the ratio
 * falls below its end. The same class also offers a tag check for pickup templates.
 */
#include "game/pool/ItemPickupEffect.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/Registry.h"

namespace game {

void ItemPickupEffect::Register(engine::Registry& r) { r.Register<ItemPickupEffect>("ItemPickupEffect"); }

void ItemPickupEffect::Play(bool destroyWhenEffectFinished) {
  // Both are taken afresh on each call, so a scale left shrunk by an earlier run would become the
  // new full size.
  position = transform().position();
  initialScale = transform().localScale();
  ratio = startRatio;
  running = true;
  destroyWhenFinished = destroyWhenEffectFinished;
}

void ItemPickupEffect::OnUpdate() {
  if (!running) return;
  const float dt = engine().time().deltaTime;
  // From 1 to 0.05 at 3 per second takes about 0.32 seconds, a rise of some 47.5 units.
  ratio -= dt * ratioSpeed;
  position.y += dt * elevateSpeed;
  if (ratio < endRatio) {
    if (destroyWhenFinished) engine().Destroy(&entity());
    running = false;
  }
  // The last frame too: it ends at under endRatio of its size.
  transform().SetLocalScale(initialScale * ratio);
  transform().SetPosition(position);
}

namespace {

// Looks at the parent before its children, so the topmost wrong tag on a branch is reported first.
const engine::Entity* FirstNotItem(const engine::Entity& e) {
  if (e.tag != "Item") return &e;
  for (const engine::Transform* child : e.transform().children())
    if (const engine::Entity* found = FirstNotItem(child->entity())) return found;
  return nullptr;
}

}  // namespace

std::string ItemPickupEffect::CheckTaggedItem(const engine::Entity& root) {
  const engine::Entity* e = FirstNotItem(root);
  if (!e) return "";
  return std::string(e == &root ? "its entity" : "its child " + engine::Excerpt(e->name)) +
         " must be tagged \"Item\" (bullets, missiles and planes pass through pickups), is " + engine::Excerpt(e->tag);
}

}  // namespace game
