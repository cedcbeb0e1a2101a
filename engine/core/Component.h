// A piece of logic on an entity. The engine calls the hooks below at fixed
// points of the frame (see Engine.h for the order); all default to nothing.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Entity;
class Transform;
class Engine;
class Collider;          // engine/physics
struct Collision;        // engine/physics
class RenderTarget;      // engine/render
class Material;          // engine/render

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  Entity& entity() const { return *entity_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled and on an entity that is active in the hierarchy: the hooks run.
  bool isActiveAndEnabled() const { return enabledCalled_; }

  // Runs the routine at once up to its first wait; it then belongs to this
  // component and ends with its entity's deactivation or destruction.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnInterfaceEvent() {}
  virtual void OnPreCull() {}
  virtual void OnPreRender() {}
  // What this component's OnRenderImage does to its camera's image, said
  // before the camera draws, so the renderer knows the passes in advance:
  // Tint when it only multiplies the image by `tint`'s "_Color" (null: a
  // plain copy), Other for any other pass. Only components that declare a
  // pass get OnRenderImage.
  enum class ImagePass { None, Tint, Other };
  virtual ImagePass DeclareImagePass(const Material*& /*tint*/) const { return ImagePass::None; }
  // Return true when the component wrote `destination` itself.
  virtual bool OnRenderImage(RenderTarget& /*source*/, RenderTarget& /*destination*/) { return false; }
  virtual void OnDestroy() {}

 private:
  friend class Entity;
  friend class Engine;
  friend class Routines;

  Entity* entity_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;        // OnCreate has run
  bool enabledCalled_ = false;  // between OnEnable and OnDisable
  bool started_ = false;        // OnStart has run
  bool destroying_ = false;
  int routineCount_ = 0;        // routines owned, so stopping is free when there are none
  size_t engineIndex_ = 0;      // slot in the engine's update list
};

}  // namespace engine
