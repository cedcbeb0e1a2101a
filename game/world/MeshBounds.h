// Gives meshes a fixed cube as their culling bounds, so that the visibility
// test treats them as that large: a tall mast whose top is in view while its
// foot is not, a mesh whose shape the shader bends. Acts once, on creation.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class MeshRenderer;
class Registry;
}  // namespace engine

namespace game {

class MeshBounds : public engine::Component {
 public:
  bool self = true;          // resize the mesh on this entity
  bool allChildren = false;  // and those below it that have no MeshBounds of their own
  float boundWidth = 5;      // edge of the cube, > 0
  engine::Handle<engine::MeshRenderer> mesh;
  std::vector<engine::Handle<engine::MeshRenderer>> childMeshFilter;
  glm::vec3 center{0.0f};  // of the last box set
  glm::vec3 size{0.0f};
  engine::Handle<engine::MeshRenderer> childMeshBounds;

  void OnCreate() override;

  static void Register(engine::Registry& registry);
};

}  // namespace game
