// What the camera's image effects share: the load-time check that they sit on
// a camera, and the copy of the image through their material.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Material;
class RenderTarget;
}  // namespace engine

namespace game {

// "" when the component's entity has a Camera, else the problem.
std::string RequireCameraOnEntity(const engine::Component& c);
// The pass BlitThrough makes through the material: none without one.
engine::Component::ImagePass DeclarePassThrough(const engine::Material* material, const engine::Material*& tint);
// Copies source to destination through the material; false (the image passes
// on untouched) without a material or a renderer.
bool BlitThrough(engine::Component& c, engine::RenderTarget& source, engine::RenderTarget& destination,
                 const engine::Material* material);

}  // namespace game
