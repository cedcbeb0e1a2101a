/*
 * Copies an entity tree in passes: list the tree, check that its components can be copied, build
 * the copies, re-point their handles, then adopt the root. The check comes first so that a refusal
 * throws before any entity is made. Hooks wait for the adoption, so they find fields filled and
 * handles already re-pointed.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"

namespace engine {

namespace {

// The copy of each of the original tree's objects.
class CopyMap : public ObjectMap {
 public:
  CopyMap(const Registry& registry, const std::vector<std::pair<const Object*, Object*>>& pairs)
      : ObjectMap(registry), pairs_(pairs) {}
  Object* Find(const Object* original) const override {
    for (const auto& [from, to] : pairs_)
      if (from == original) return to;
    // Null means the object lies outside the copied tree.
    return nullptr;
  }

 private:
  // Held by reference, so the list must outlive the map.
  const std::vector<std::pair<const Object*, Object*>>& pairs_;
};

// Parents come before their children, so a parent's copy exists by the time a child needs it.
void PreOrder(const Entity& e, std::vector<const Entity*>& out) {
  out.push_back(&e);
  for (const Transform* c : e.transform().children()) PreOrder(c->entity(), out);
}

}  // namespace

Entity* Engine::InstantiateCopy(const Entity& original, Entity* parent) {
  std::vector<const Entity*> sources;
  PreOrder(original, sources);
  for (const Entity* s : sources)
    for (const auto& c : s->components()) {
      const Registry::ComponentInfo* info = registry_.Find(*c);
      if (!info || !info->create)
        throw LoadError("cannot copy '" + original.name + "': a component of '" + s->name +
                        "' has no registered type to copy it by");
      for (const auto& f : info->fields)
        if (!f.copy) throw LoadError("cannot copy '" + original.name + "': " + info->name + "." + f.name + " cannot be copied");
    }
  std::vector<std::pair<const Object*, Object*>> made;
  std::vector<Entity*> copies;
  copies.reserve(sources.size());
  for (const Entity* s : sources) {
    Entity* e = Own(std::make_unique<Entity>(*this, s->name));
    copies.push_back(e);
    made.emplace_back(s, e);
    e->tag = s->tag;
    e->layer = s->layer;
    if (!s->activeSelf()) e->SetActive(false);
    Entity* p = parent;
    // sources and copies share indices: for A, B, C with C under B, C's parent is found at
    // sources[1], so p becomes copies[1]. The root keeps the parent passed in.
    if (s != &original)
      for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i] == s->parent()) p = copies[i];
    if (p) e->transform().SetParent(&p->transform(), false);
    e->transform().SetLocalPosition(s->transform().localPosition());
    e->transform().SetLocalRotation(s->transform().localRotation());
    e->transform().SetLocalScale(s->transform().localScale());
    for (const auto& from : s->components()) {
      if (from->destroying_) continue;
      const Registry::ComponentInfo* info = registry_.Find(*from);
      std::unique_ptr<Component> c = info->create();
      c->SetEnabled(from->enabled());
      for (const auto& f : info->fields) f.copy(f.member.get(), c.get(), from.get());
      // Recorded before the move below; the object's address stays the same when the entity takes
      // ownership.
      made.emplace_back(from.get(), c.get());
      e->Attach(std::move(c));
    }
  }
  // Handles between the original's own objects now name the copy's.
  const CopyMap map(registry_, made);
  // A separate pass, since a handle may name an object that comes later in the tree and had no
  // copy yet. Entities in the list are skipped.
  for (const auto& [from, to] : made) {
    auto* c = dynamic_cast<Component*>(to);
    if (!c) continue;
    const Registry::ComponentInfo* info = registry_.Find(*c);
    for (const auto& f : info->fields)
      if (f.remap) f.remap(f.member.get(), c, map);
  }
  Adopt(copies.front());
  return copies.front();
}

}  // namespace engine
