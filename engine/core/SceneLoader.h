// Builds entities from scene and template files. What it builds is owned by
// the Engine but not yet live: no hook runs until Engine::Adopt.
//
// Scene file: { "layers": [names], "<section>": {...}, "entities": [entity] }
// Entity: { "id", "name", "tag", "layer", "active", "persistent", "position",
//           "rotation" (Euler degrees), "scale", "components": [{ "type", "enabled", fields }],
//           "children": [entity] }  or  { "template": "NAME", overrides... }
// On a templated entry, a component of a type the template's root already has
// sets that component's fields (references resolve in the including file);
// other components and children are added.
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
