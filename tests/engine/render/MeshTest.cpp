/*
 * Checks how mesh JSON becomes a list of triangles: shapes, placement, colours, slots and error
 * messages. Most tests pass a small JSON text through Parse and inspect the resulting vertices,
 * with ExpectOutwardFacing checking winding and normals. The last two go through a whole engine
 * with the null renderer, to load shipped meshes and to resolve a mesh named in a scene.
 */
#include "engine/render/Mesh.h"

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RegisterRender.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::LoadError;
using engine::Mesh;

Mesh Parse(const std::string& text) { return Mesh::FromJson(text, "m.json", "m"); }

// Every triangle must face away from the inside of its (convex) shape and
// carry the normal its winding gives, or lighting and back-face culling break.
void ExpectOutwardFacing(const Mesh& m, glm::vec3 inside) {
  // The vertices are not indexed: each run of three is one triangle, so a corner shared by two
  // faces is stored once for each.
  for (size_t i = 0; i < m.vertices.size(); i += 3) {
    glm::vec3 a = m.vertices[i].position, b = m.vertices[i + 1].position, c = m.vertices[i + 2].position;
    // The order of a, b and c decides which way n points. A triangle without area gives a normal
    // that is not a number, which fails both comparisons below.
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    // For unit normals, 0.99 allows about 8 degrees between the stored normal and the one from the
    // winding.
    EXPECT_GT(glm::dot(n, m.vertices[i].normal), 0.99f) << "triangle " << i / 3;
    // The vector from the inside point to the triangle's centre points outwards for a convex
    // shape, so n must agree with it in sign.
    EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - inside), 0.0f) << "triangle " << i / 3;
  }
}

TEST(MeshTest, UnitShapesHaveTheirSizeAndFaceOutwards) {
  struct Case {
    const char* shape;
    int triangles;
    // The inside point must lie strictly within the shape. The wedge cannot use the origin, which
    // is on its slope, where the product would be 0, so it takes a point lower and further back.
    glm::vec3 min, max, inside;
  };
  // Counts for 8 segments: a cylinder has two side triangles and one in each cap per segment, 32
  // in all; a cone has one side and one base triangle, 16. The sphere has 8 by 4 cells of two
  // triangles, less one for each of the 16 cells touching a pole, 48. The box and wedge have fixed
  // counts.
  const Case cases[] = {
      {"box", 12, glm::vec3(-0.5f), glm::vec3(0.5f), glm::vec3(0)},
      {"wedge", 8, glm::vec3(-0.5f), glm::vec3(0.5f), glm::vec3(0, -0.2f, -0.2f)},
      {"cylinder", 8 * 4, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, glm::vec3(0)},
      {"cone", 8 * 2, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, glm::vec3(0, -0.25f, 0)},
      {"sphere", 8 * 4 * 2 - 2 * 8, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, glm::vec3(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Mesh m = Parse(std::string(R"({"parts":[{"shape":")") + c.shape + R"(","segments":8}]})");
    EXPECT_EQ(m.triangleCount(), c.triangles);
    EXPECT_NEAR(m.boundsMin.y, c.min.y, 1e-5f);
    EXPECT_NEAR(m.boundsMax.y, c.max.y, 1e-5f);
    // Eight segments put corners on the x and z axes, so the round shapes reach the full 0.5. A
    // count that is not a multiple of four could fall short on some side.
    EXPECT_NEAR(m.boundsMax.x, c.max.x, 1e-5f);
    EXPECT_NEAR(m.boundsMin.z, c.min.z, 1e-5f);
    ExpectOutwardFacing(m, c.inside);
  }
}

// A plane's longer side takes its segments; the shorter is cut so that the
// cells stay about square (a 6 x 120 road is not 12 x 12 slivers).
TEST(MeshTest, APlanesCellsStaySquareWhateverItsShape) {
  struct Case {
    const char* scale;
    int segments;
    int across, along;  // cells along x, along z
  };
  // The longer side sets the cell size. For 6 by 120 with 12 segments a cell is 10 long, and 6 /
  // 10 = 0.6 becomes 1 cell across. For 24 by 36 with 4 segments a cell is 9, and 24 / 9 = 2.67
  // becomes 3.
  const Case cases[] = {
      {"[120,1,120]", 12, 12, 12}, {"[6,1,120]", 12, 1, 12}, {"[120,1,6]", 12, 12, 1},
      {"[16,1,100]", 10, 2, 10},   {"[26,1,6]", 3, 3, 1},    {"[24,1,36]", 4, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Mesh m = Parse(std::string(R"({"parts":[{"shape":"plane","scale":)") + c.scale +
                   R"(,"segments":)" + std::to_string(c.segments) + "}]}");
    EXPECT_EQ(m.triangleCount(), c.across * c.along * 2);
    // The sets count distinct grid lines, one more than the cells: 1 by 12 cells give 2 values of
    // x and 13 of z. Floats are compared exactly, so neighbouring cells must compute their common
    // edge to the same value.
    std::set<float> xs, zs;
    for (const engine::MeshVertex& v : m.vertices) xs.insert(v.position.x), zs.insert(v.position.z);
    EXPECT_EQ(xs.size(), static_cast<size_t>(c.across + 1));
    EXPECT_EQ(zs.size(), static_cast<size_t>(c.along + 1));
  }
}

TEST(MeshTest, WedgeSlopesDownTowardsPlusZ) {
  Mesh m = Parse(R"({"parts":[{"shape":"wedge"}]})");
  for (const auto& v : m.vertices) {
    // The unit wedge is 0.5 high at its top, so this picks out the vertices of the top edge only.
    if (v.position.y > 0.4f) {
      EXPECT_LT(v.position.z, -0.4f) << "the top edge is at -z";
    }
  }
}

TEST(MeshTest, PartsArePlacedRotatedScaledAndColoured) {
  // A box 2 wide, turned 90 degrees of yaw (its x extent becomes z), moved up by 3.
  Mesh m = Parse(R"({"parts":[{"shape":"box","color":"#FF8000","position":[0,3,0],
                               "rotation":[0,90,0],"scale":[2,1,1]}]})");
  // The scale applies first, then the rotation, then the position. The box is 1 high around y = 3,
  // so it starts at 2.5; its width of 2 now lies along z, reaching 1, while x keeps 0.5.
  EXPECT_NEAR(m.boundsMin.y, 2.5f, 1e-5f);
  EXPECT_NEAR(m.boundsMax.z, 1.0f, 1e-5f);
  EXPECT_NEAR(m.boundsMax.x, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(m.vertices[0].color.r, 1.0f);
  EXPECT_NEAR(m.vertices[0].color.g, 128.0f / 255.0f, 1e-6f);
  ExpectOutwardFacing(m, {0, 3, 0});
  // A mirroring scale keeps the faces outward.
  Mesh mirrored = Parse(R"({"parts":[{"shape":"cone","color":[0.2,0.4,0.6],"scale":[-1,1,1]}]})");
  // A negative scale on one axis reverses the winding of every triangle, so the loader has to turn
  // it back for this to hold.
  ExpectOutwardFacing(mirrored, {0, -0.25f, 0});
}

TEST(MeshTest, PartsOfASlotMakeOneRangeInSlotOrder) {
  // Slot 2 first in the file, slot 0 split around a slot-2 part: each slot ends up one range.
  Mesh m = Parse(R"({"parts":[{"shape":"box","slot":2,"color":"#0000FF"},{"shape":"box","color":"#FF0000"},
                               {"shape":"box","slot":2,"color":"#0000FF"},{"shape":"wedge","color":"#FF0000"}]})");
  // Slot 1 has no parts and gets no entry, so an index into slots is not a slot number: slots[1]
  // is slot 2.
  ASSERT_EQ(m.slots.size(), 2u);
  EXPECT_EQ(m.slots[0].slot, 0);
  EXPECT_EQ(m.slots[0].first, 0);
  // First and count are in vertices, not triangles: box and wedge give 20 triangles, 60 vertices.
  // The two boxes of slot 2 follow with 72, for 132 in all.
  EXPECT_EQ(m.slots[0].count, (12 + 8) * 3);
  EXPECT_EQ(m.slots[1].slot, 2);
  EXPECT_EQ(m.slots[1].first, m.slots[0].count);
  EXPECT_EQ(m.slots[1].count, 24 * 3);
  EXPECT_EQ(m.vertices.size(), static_cast<size_t>(m.slots[0].count + m.slots[1].count));
  for (int i = 0; i < m.slots[0].count; ++i) EXPECT_EQ(m.vertices[static_cast<size_t>(i)].color.r, 1.0f);
  // Compares positions by address: a vertex is blue exactly when it sits at or after the start of
  // the second range, so no part strayed into the other slot.
  for (const auto& v : m.vertices) EXPECT_EQ(v.color.b == 1.0f, &v >= &m.vertices[static_cast<size_t>(m.slots[1].first)]);
}

TEST(MeshTest, BadFilesNameFilePathAndExpectation) {
  struct Case {
    const char* text;
    const char* path;
    const char* expected;
  };
  // The path counts parts from 0, so a fault in the second part is under /parts/1. The entry with
  // a colour but no shape is reported for the shape, although its colour is too short as well.
  const Case cases[] = {
      {"{", "m.json: /:", "valid JSON"},
      {R"({"parts":[]})", "/parts", "non-empty array"},
      {R"({"parts":[{"shape":"torus"}]})", "/parts/0/shape", "\"box\""},
      {R"({"parts":[{"color":"#FFF"}]})", "/parts/0/shape", "\"box\""},
      {R"({"parts":[{"shape":"box"},{"shape":"box","color":"red"}]})", "/parts/1/color", "#RRGGBB"},
      {R"({"parts":[{"shape":"box","color":[255,0,0]}]})", "/parts/0/color", "0..1"},
      {R"({"parts":[{"shape":"sphere","segments":2}]})", "/parts/0/segments", "3 to 64"},
      {R"({"parts":[{"shape":"box","position":[1,2]}]})", "/parts/0/position", "[x, y, z]"},
      {R"({"parts":[{"shape":"box","scale":[1,0,1]}]})", "/parts/0/scale", "no zero scale"},
      {R"({"parts":[{"shape":"box","colour":"#FFFFFF"}]})", "/parts/0/colour", "no such key"},
      {R"({"parts":[{"shape":"box","slot":16}]})", "/parts/0/slot", "0 to 15"},
      {R"({"parts":[{"shape":"box","slot":"glass"}]})", "/parts/0/slot", "whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Parse(c.text);
      ADD_FAILURE() << "no error";
    } catch (const LoadError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("m.json"), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.path), std::string::npos) << msg;
      // Searching for fragments leaves the rest of the wording free to change, as long as file,
      // path and expectation all appear.
      EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
    }
  }
}

TEST(MeshTest, EveryShippedMeshLoads) {
  auto engine = testsupport::MakeEngine();
  engine::RenderConfig nullConfig;
  nullConfig.backend = engine::RenderBackend::Null;
  engine::RegisterRender(*engine, nullConfig);
  int n = 0;
  for (const auto& f : std::filesystem::directory_iterator(WINGOVER_ASSETS_DIR "/meshes")) {
    if (f.path().extension() != ".json") continue;
    SCOPED_TRACE(f.path().string());
    auto mesh = engine->assets().Get<Mesh>(f.path().stem().string());
    EXPECT_GT(mesh->triangleCount(), 0);
    ++n;
  }
  // Guards against a folder that is empty or not the expected one, where the loop would have
  // nothing to fail on.
  EXPECT_GE(n, 4);
}

TEST(MeshTest, SceneMeshFieldLoadsHeadlessAndMissingMeshFailsTheScene) {
  auto engine = testsupport::MakeEngine();
  engine::RenderConfig nullConfig;
  nullConfig.backend = engine::RenderBackend::Null;
  engine::RegisterRender(*engine, nullConfig);
  engine->LoadSceneNow("render_small");
  engine::Entity* cube = engine->Find("Red cube");
  ASSERT_NE(cube, nullptr);
  auto* r = cube->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->mesh);
  EXPECT_EQ(r->mesh.name, "render_cube");

  try {
    engine->LoadSceneNow("render_missing_mesh");
    ADD_FAILURE() << "no error";
  } catch (const LoadError& e) {
    std::string msg = e.what();
    // The message has to name both the scene and the mesh file, so that a reader learns which
    // scene asked for the file it could not get.
    EXPECT_NE(msg.find("render_missing_mesh.json"), std::string::npos) << msg;
    EXPECT_NE(msg.find("meshes/no_such_mesh.json"), std::string::npos) << msg;
  }
}

}  // namespace
