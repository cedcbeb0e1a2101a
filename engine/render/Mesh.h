// A low-poly model built at load time from primitive parts (box, wedge,
// cylinder, cone, sphere, and "plane": a flat unit square facing up, its
// longer side cut into segments and its shorter into as many as keep the
// cells square) with flat colours, as assets/meshes/NAME.json
// describes it. A part may name its material slot ("slot": 0..15, default 0);
// a mesh renderer holds one material per slot. Parts are drawn in the order
// listed: a ground lists what lies on it (roads, fields) before itself, so that
// the hidden ground fails the depth test instead of being painted twice. CPU
// data only: a renderer uploads it once, the null renderer never.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Assets.h"

namespace engine {

class Engine;

struct MeshVertex {
  glm::vec3 position{0};
  glm::vec3 normal{0, 1, 0};
  glm::vec4 color{1};
};

// The vertices of one material slot: [first, first + count) of the mesh's.
struct MeshSlot {
  int slot = 0;
  int first = 0;
  int count = 0;
};

class Mesh {
 public:
  static constexpr int kMaxSlots = 16;

  std::string name;
  std::vector<MeshVertex> vertices;  // three per triangle, flat normals, grouped by slot
  std::vector<MeshSlot> slots;       // ascending, only slots with triangles; empty: all of it is slot 0
  glm::vec3 boundsMin{0};
  glm::vec3 boundsMax{0};

  int triangleCount() const { return static_cast<int>(vertices.size() / 3); }
  glm::vec3 boundsCenter() const { return (boundsMin + boundsMax) * 0.5f; }
  float boundsRadius() const { return glm::length(boundsMax - boundsMin) * 0.5f; }

  // Parses the mesh format; throws LoadError naming `file`, the JSON path and
  // what was expected.
  static Mesh FromJson(const std::string& text, const std::string& file, const std::string& name);
  // Registers the "mesh" kind (meshes/NAME.json) with the engine's assets.
  static void RegisterKind(Engine& engine);
};

template <>
struct AssetTraits<Mesh> {
  static constexpr const char* kind = "mesh";
};

}  // namespace engine
