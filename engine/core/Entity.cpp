/*
 * Keeps an entity's effective active state in step with its own flag, its parent and whether it is
 * live, and turns a change of that state into component hooks. Switching the flag and reparenting
 * both lead to the same update, which runs the entity's own hooks before it descends to its
 * children. A component attached to an already active entity gets its hooks at once.
 */
#include "engine/core/Entity.h"

#include "engine/core/Engine.h"
#include "engine/core/HookGuard.h"

namespace engine {

Entity::Entity(Engine& engine, std::string n) : name(std::move(n)), engine_(&engine), transform_(*this) {}

Entity::~Entity() {
  // Components go before the transform so that none outlives its entity's placement.
  components_.clear();
}

Entity* Entity::parent() const { return transform_.parent() ? &transform_.parent()->entity() : nullptr; }

void Entity::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  UpdateActiveInHierarchy();
}

void Entity::OnParentChanged() { UpdateActiveInHierarchy(); }

void Entity::UpdateActiveInHierarchy() {
  Entity* p = parent();
  bool should = live_ && !destroying_ && activeSelf_ && (!p || p->activeInHierarchy_);
  if (should == activeInHierarchy_) return;
  // Stored before the hooks run, so a hook that calls SetActive(false) is seen as a change and
  // handled in a nested call.
  activeInHierarchy_ = should;
  RunActivationHooks(should);
  // A hook may have reparented or destroyed children: walk by index over what is left.
  for (size_t i = 0; i < transform_.children().size(); ++i) transform_.children()[i]->entity().UpdateActiveInHierarchy();
}

void Entity::RunActivationHooks(bool active) {
  // By index with the size read anew, because a hook may attach components and reallocate the
  // vector. The created_ and enabledCalled_ flags keep such a newcomer from getting its hooks
  // twice.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroying_) continue;
    if (active) {
      if (!activeInHierarchy_) return;  // a hook switched us off again
      if (!c->created_) {
        c->created_ = true;
        CallGuarded(*c, "OnCreate", [c] { c->OnCreate(); });
      }
      if (activeInHierarchy_ && c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        CallGuarded(*c, "OnEnable", [c] { c->OnEnable(); });
      }
    } else {
      engine_->routines().StopAll(*c);
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        CallGuarded(*c, "OnDisable", [c] { c->OnDisable(); });
      }
    }
  }
}

Component* Entity::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->entity_ = this;
  components_.push_back(std::move(component));
  if (live_) engine_->RegisterComponent(c);
  if (activeInHierarchy_) {
    c->created_ = true;
    CallGuarded(*c, "OnCreate", [c] { c->OnCreate(); });
    // Tested again because OnCreate may have switched the entity off or disabled or destroyed this
    // component.
    if (activeInHierarchy_ && c->enabled_ && !c->enabledCalled_ && !c->destroying_) {
      c->enabledCalled_ = true;
      CallGuarded(*c, "OnEnable", [c] { c->OnEnable(); });
    }
  }
  return c;
}

Entity* Entity::FindChild(const std::string& childName) const {
  for (Transform* c : transform_.children()) {
    if (c->entity().name == childName) return &c->entity();
    if (Entity* deeper = c->entity().FindChild(childName)) return deeper;
  }
  return nullptr;
}

}  // namespace engine
