// Builds entities from scene and template files. What it builds is owned by
// the Engine but not yet live: no hook runs until Engine::Adopt.
//
// Scene file: { "layers": [names], "<section>": {...}, "entities": [entity] }
// Entity: { "id", "name", "tag", "layer", "active", "persistent", "position",
//           "rotation" (Euler degrees), "scale", "components": [{ "type", "enabled", fields }],
//           "children": [entity] }  or  { "template": "NAME", overrides... }
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Engine;
class Entity;
class LoadContext;
class Template;

namespace SceneLoader {

std::vector<Entity*> BuildScene(Engine& engine, const std::string& sceneName);
std::vector<Entity*> BuildSceneFromText(Engine& engine, const std::string& text, const std::string& file);
Entity* BuildTemplate(Engine& engine, const Template& t);
std::shared_ptr<const Template> LoadTemplate(Engine& engine, const std::string& name);
std::shared_ptr<const Template> ParseTemplate(Engine& engine, const std::string& name, const std::string& text,
                                              const std::string& file);

}  // namespace SceneLoader
}  // namespace engine
