// Builds entities from scene and template files. What it builds is owned by
// the Engine but not yet live: no hook runs until Engine::Adopt.
//
// Scene file: { "layers": [names], "<section>": {...}, "entities": [entity] }
// Entity: { "id", "name", "tag", "layer", "active", "persistent", "position",
//           "rotation" (Euler degrees), "scale", "components": [{ "type", "enabled", fields }],
//           "children": [entity] }  or  { "template": "NAME", overrides... }
// On a templated entry, a component of a type the template's root already has
// sets that component's fields (references resolve in the including file);
// other components and children are added. A template's "^#id" references
// name ids of the file that places it (Registry.h, LoadContext).
// Children nest at most maxChildrenDepth levels below a file's top entity.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Engine;
class Entity;
class Layers;
class LoadContext;
class Template;

namespace SceneLoader {

inline constexpr int maxChildrenDepth = 100;

// A scene is named by its file in scenes/ without ".json": no folder climbing,
// no absolute path.
bool IsSceneName(const std::string& name);

// A scene file read a piece at a time, so that a background load can spread
// it over frames: Step() reads the file, then its sections, then one entity
// (without its children) per call, then resolves the references. Nothing it
// builds is live; a build that fails or is dropped unfinished destroys what it
// made, no hook having run.
class SceneBuild {
 public:
  // With `sceneLayers`, the scene's "layers" go into that table (it must live
  // as long as the build); without, into the running scene's.
  SceneBuild(Engine& engine, const std::string& sceneName, Layers* sceneLayers);
  SceneBuild(Engine& engine, std::string text, std::string file, Layers* sceneLayers);
  SceneBuild(const SceneBuild&) = delete;
  SceneBuild& operator=(const SceneBuild&) = delete;
  ~SceneBuild();

  // One piece of the work; true once the whole scene is built. Throws
  // LoadError naming the file, the JSON path and what was expected.
  bool Step();
  bool finished() const;
  // Share of the pieces done, 0 until the file is read; 1 when finished.
  float progress() const;
  // The scene's top entities, once finished; the build gives them up.
  std::vector<Entity*> TakeRoots();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Throws LoadError for a name that is not a scene name or a scene that fails.
// With `sceneLayers`, the scene's "layers" go into that table (a staged scene's
// own) and its names are looked up there; without, into the running scene's.
std::vector<Entity*> BuildScene(Engine& engine, const std::string& sceneName, Layers* sceneLayers = nullptr);
std::vector<Entity*> BuildSceneFromText(Engine& engine, const std::string& text, const std::string& file,
                                        Layers* sceneLayers = nullptr);
// Reads the template file once into the template's prototype (Template.h).
std::shared_ptr<const Template> LoadTemplate(Engine& engine, const std::string& name);
std::shared_ptr<const Template> ParseTemplate(Engine& engine, const std::string& name, const std::string& text,
                                              const std::string& file);

}  // namespace SceneLoader
}  // namespace engine
