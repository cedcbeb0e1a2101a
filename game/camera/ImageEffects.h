// What the camera's image effects share: the load-time check that they sit on
// a camera, and the copy of the image through their material.
#pragma once

#include <string>

namespace engine {
class Component;
class Material;
class RenderTarget;
}  // namespace engine

namespace game {

// "" when the component's entity has a Camera, else the problem.
std::string RequireCameraOnEntity(const engine::Component& c);
// Copies source to destination through the material; false (the image passes
// on untouched) without a material or a renderer.
bool BlitThrough(engine::Component& c, engine::RenderTarget& source, engine::RenderTarget& destination,
                 const engine::Material* material);

}  // namespace game
