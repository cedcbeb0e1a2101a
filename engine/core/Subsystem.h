// A layer that plugs into the frame loop (physics, renderer, audio, input, UI).
// The core calls these at the steps named in Engine::Frame.
#pragma once

namespace engine {

class Engine;
struct InputEvent;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void OnPollInput(Engine&) {}                // step 1
  virtual void OnScriptEvent(Engine&, const InputEvent&) {}  // step 1, from --input-script
  virtual void OnInputReady(Engine&) {}               // end of step 1: this frame's input is complete
  virtual void OnFixedStep(Engine&, float /*dt*/) {}  // step 3, after OnFixedUpdate
  virtual void OnAfterUpdate(Engine&) {}              // step 6, after routines and before OnLateUpdate
                                                      // (animators advance, bodies interpolate)
  virtual void OnRender(Engine&) {}                   // step 8
  virtual void OnEndOfFrame(Engine&) {}               // step 9, before destroys
  virtual void OnSceneStaging(Engine&) {}             // a scene file is about to be read: forget what
                                                      // an earlier staged one left for its activation
  virtual void OnSceneUnloading(Engine&) {}           // before a scene swap destroys entities
};

}  // namespace engine
