/*
 * Makes the animation types, the clip loader and the system known to an engine; a second call
 * finds the system and registers nothing again.
 */
#include "engine/anim/RegisterAnim.h"

#include <memory>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace engine {

AnimSystem* RegisterAnim(Engine& engine) {
  if (auto* existing = engine.GetSubsystem<AnimSystem>()) return existing;
  Animator::Register(engine.registry());
  Engine* e = &engine;
  engine.assets().RegisterKind(AssetTraits<AnimationClip>::kind, [e](const std::string& name) {
    std::string file = "anims/" + name + ".json";
    // The found path serves only error messages; the text is read by the relative name.
    std::string path = e->assets().FindFile(file);
    return std::static_pointer_cast<const void>(
        AnimationClip::Parse(name, e->assets().ReadText(file), path.empty() ? file : path));
  });
  return engine.AddSubsystem(std::make_unique<AnimSystem>());
}

}  // namespace engine
