// An object of the scene: a name, a tag, a layer, an active flag, a transform,
// components and children. Entities are made by the Engine (directly, from a
// template or from a scene file) and owned by it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Engine;

class Entity : public Object {
 public:
  explicit Entity(Engine& engine, std::string name = "Entity");
  ~Entity() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;          // index into the engine's layer table
  bool persistent = false;  // survives scene loads (roots only)

  Engine& engine() const { return *engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Entity* parent() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  // Marked by Destroy, gone at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Takes a component built elsewhere (the loader); runs its creation hooks if live.
  Component* Attach(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroying_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroying_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This entity, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Entity* e = this; e; e = e->parent())
      if (T* t = e->GetComponent<T>()) return t;
    return nullptr;
  }
  // This entity, then its descendants depth first. Inactive entities are skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && live_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->entity().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && live_) return;
    for (const auto& c : components_)
      if (!c->destroying_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* c : transform_.children()) c->entity().GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  // Active by the designer's flags from this entity up to `ancestor` (not
  // included): what will be active once `ancestor` is, also while its own
  // creation hooks run and its children are not switched on yet.
  bool ActiveSelfUpTo(const Entity* ancestor) const {
    for (const Entity* e = this; e && e != ancestor; e = e->parent())
      if (!e->activeSelf_) return false;
    return true;
  }
  // First descendant (depth first, this entity excluded) with this name.
  Entity* FindChild(const std::string& childName) const;

  // A view, so that a literal longer than a short string never allocates to compare.
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool live() const { return live_; }

  // Called by Transform::SetParent.
  void OnParentChanged();

 private:
  friend class Engine;

  void UpdateActiveInHierarchy();
  void RunActivationHooks(bool active);

  Engine* engine_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool live_ = false;  // part of the running scene; false while being built or staged
  bool destroyPending_ = false;
  bool destroying_ = false;
  size_t engineIndex_ = 0;
};

}  // namespace engine
