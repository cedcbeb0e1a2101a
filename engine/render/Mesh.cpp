/*
 * Builds a mesh from a JSON list of convex unit shapes. FromJson hands each part to ReadPart,
 * which turns its fields into a matrix and has a shape builder feed triangles to a ShapeWriter;
 * that orients, transforms and appends them to the mesh. The vertices are then regrouped so that
 * each material slot is one contiguous range, and the bounds are measured. A rejected value throws
 * a LoadError naming the file and the path inside it, so no half-built mesh is returned.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Where we are in the file, for messages.
struct Where {
  // A reference, shared by each Where that At derives, so the string must outlive them all.
  const std::string& file;
  std::string path;
  [[noreturn]] void Fail(const std::string& expected, const Json* got = nullptr) const {
    std::string msg = file + ": " + (path.empty() ? "/" : path) + ": expected " + expected;
    if (got) msg += ", got " + ShowJson(*got);
    throw LoadError(msg);
  }
  // Returns a longer copy and leaves this one alone, so nothing has to be popped:
  // root.At("parts").At(2) shows as "/parts/2".
  Where At(const std::string& key) const { return {file, path + "/" + key}; }
  Where At(size_t i) const { return {file, path + "/" + std::to_string(i)}; }
};

glm::vec3 ReadVec3(const Json& j, const Where& w) {
  if (!j.is_array() || j.size() != 3) w.Fail("[x, y, z]", &j);
  glm::vec3 v;
  for (int i = 0; i < 3; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) w.Fail("[x, y, z] of numbers", &j);
    v[i] = j[static_cast<size_t>(i)].get<float>();
  }
  return v;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#FF8000" gives 1, 128/255 (about 0.502) and 0. Alpha stays 1 unless a four-element array sets
// it. The last statement is a Fail, which cannot return, so no value is needed after it.
glm::vec4 ReadColor(const Json& j, const Where& w) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s.size() != 7 || s[0] != '#') w.Fail("a colour \"#RRGGBB\" or [r, g, b] in 0..1", &j);
    glm::vec4 c{1};
    for (int i = 0; i < 3; ++i) {
      int hi = HexDigit(s[static_cast<size_t>(1 + 2 * i)]), lo = HexDigit(s[static_cast<size_t>(2 + 2 * i)]);
      if (hi < 0 || lo < 0) w.Fail("a colour \"#RRGGBB\" or [r, g, b] in 0..1", &j);
      c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return c;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    glm::vec4 c{1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) w.Fail("a colour \"#RRGGBB\" or [r, g, b] in 0..1", &j);
      float v = j[i].get<float>();
      if (!(v >= 0 && v <= 1)) w.Fail("colour channels in 0..1", &j);
      c[static_cast<int>(i)] = v;
    }
    return c;
  }
  w.Fail("a colour \"#RRGGBB\" or [r, g, b] in 0..1", &j);
}

// Emits the triangles of one convex unit shape; each triangle is turned to face
// away from the shape's centre, so the builders need not mind their winding.
class ShapeWriter {
 public:
  // The inverse transpose keeps normals perpendicular to their faces under uneven scale, but needs
  // an invertible m. A negative determinant means the matrix mirrors the shape.
  ShapeWriter(Mesh& mesh, const glm::mat4& m, glm::vec4 color, glm::vec3 center)
      : mesh_(mesh), m_(m), normalMatrix_(glm::transpose(glm::inverse(glm::mat3(m)))), color_(color),
        center_(center), mirrored_(glm::determinant(glm::mat3(m)) < 0) {}

  // Facing is settled in unit space, before the matrix: a normal that points towards the centre is
  // negated and two corners are swapped. The size test comes before scaling too, so a tiny part
  // keeps its triangles. All three vertices get the one face normal, which makes the shading flat.
  void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, n) < 1e-12f) return;  // degenerate (a pole)
    if (glm::dot(n, (a + b + c) / 3.0f - center_) < 0) {
      std::swap(b, c);
      n = -n;
    }
    glm::vec3 pa = Point(a), pb = Point(b), pc = Point(c);
    // Mirroring reverses the winding, so it is swapped back; the normal needs no such change, as
    // the inverse transpose already maps it outwards.
    if (mirrored_) std::swap(pb, pc);
    glm::vec3 wn = glm::normalize(normalMatrix_ * n);
    for (const glm::vec3& p : {pa, pb, pc}) mesh_.vertices.push_back({p, wn, color_});
  }
  // The corners must run round the edge, in either direction, because the quad is split along a to
  // c.
  void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

 private:
  glm::vec3 Point(glm::vec3 p) const { return glm::vec3(m_ * glm::vec4(p, 1)); }
  Mesh& mesh_;
  glm::mat4 m_;
  glm::mat3 normalMatrix_;
  glm::vec4 color_;
  glm::vec3 center_;
  bool mirrored_;
};

void Box(ShapeWriter& w) {
  const float h = 0.5f;
  glm::vec3 p[8];
  // Bits 0, 1 and 2 of i choose the x, y and z side, so p[5] is (0.5, -0.5, 0.5). Going round a
  // face therefore reads 0, 1, 3, 2 and not 0, 1, 2, 3.
  for (int i = 0; i < 8; ++i) p[i] = {(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h};
  w.Quad(p[0], p[1], p[3], p[2]);  // -z
  w.Quad(p[4], p[5], p[7], p[6]);  // +z
  w.Quad(p[0], p[2], p[6], p[4]);  // -x
  w.Quad(p[1], p[3], p[7], p[5]);  // +x
  w.Quad(p[0], p[1], p[5], p[4]);  // -y
  w.Quad(p[2], p[3], p[7], p[6]);  // +y
}

// Full height at -z, sloping down to nothing at +z.
void Wedge(ShapeWriter& w) {
  const float h = 0.5f;
  glm::vec3 bl{-h, -h, -h}, br{h, -h, -h}, tl{-h, h, -h}, tr{h, h, -h}, fl{-h, -h, h}, fr{h, -h, h};
  w.Quad(bl, br, fr, fl);  // bottom
  w.Quad(bl, br, tr, tl);  // back
  w.Quad(tl, tr, fr, fl);  // slope
  w.Triangle(bl, tl, fl);  // -x side
  w.Triangle(br, tr, fr);  // +x side
}

// Starts at +z and turns towards +x: with 4 segments, i = 1 gives (radius, y, 0). Index segments
// is a full turn, so callers can pass i + 1 without wrapping.
glm::vec3 Ring(int i, int segments, float radius, float y) {
  float a = 6.28318530718f * static_cast<float>(i) / static_cast<float>(segments);
  return {std::sin(a) * radius, y, std::cos(a) * radius};
}

void Cylinder(ShapeWriter& w, int s) {
  // Each step adds a side quad and one triangle of each cap's fan: 12 vertices, so 144 for 12
  // segments.
  for (int i = 0; i < s; ++i) {
    glm::vec3 b0 = Ring(i, s, 0.5f, -0.5f), b1 = Ring(i + 1, s, 0.5f, -0.5f);
    glm::vec3 t0 = Ring(i, s, 0.5f, 0.5f), t1 = Ring(i + 1, s, 0.5f, 0.5f);
    w.Quad(b0, b1, t1, t0);
    w.Triangle({0, 0.5f, 0}, t0, t1);
    w.Triangle({0, -0.5f, 0}, b0, b1);
  }
}

void Cone(ShapeWriter& w, int s) {
  for (int i = 0; i < s; ++i) {
    glm::vec3 b0 = Ring(i, s, 0.5f, -0.5f), b1 = Ring(i + 1, s, 0.5f, -0.5f);
    w.Triangle({0, 0.5f, 0}, b0, b1);
    w.Triangle({0, -0.5f, 0}, b0, b1);
  }
}

void Sphere(ShapeWriter& w, int s) {
  // With a single ring the poles would join directly and leave no surface: 3 segments give 3 / 2 =
  // 1, raised to 2. At a pole two corners of the quad coincide, and Triangle drops the empty half.
  int rings = s / 2 < 2 ? 2 : s / 2;
  auto at = [&](int ring, int i) {
    float phi = 3.14159265359f * static_cast<float>(ring) / static_cast<float>(rings);
    return Ring(i, s, 0.5f * std::sin(phi), 0.5f * std::cos(phi));
  };
  for (int r = 0; r < rings; ++r)
    for (int i = 0; i < s; ++i) w.Quad(at(r, i), at(r, i + 1), at(r + 1, i + 1), at(r + 1, i));
}

// A flat unit square at y = 0 facing up, cut into a grid so that the world's
// bend (done per vertex) shows on large grounds.
void Plane(ShapeWriter& w, int si, int sj) {
  auto at = [si, sj](int i, int j) {
    return glm::vec3(static_cast<float>(i) / static_cast<float>(si) - 0.5f, 0,
                     static_cast<float>(j) / static_cast<float>(sj) - 0.5f);
  };
  for (int i = 0; i < si; ++i)
    for (int j = 0; j < sj; ++j) w.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
}

// Returns the part's material slot.
int ReadPart(Mesh& mesh, const Json& part, const Where& w) {
  if (!part.is_object()) w.Fail("a part object", &part);
  static const char* const known[] = {"shape", "color", "position", "rotation", "scale", "segments", "name", "slot"};
  // Unknown keys are refused, so a misspelt field fails instead of quietly taking its default.
  for (auto it = part.begin(); it != part.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok)
      w.At(it.key()).Fail("no such key (a part has shape, color, position, rotation, scale, segments, name, slot)");
  }
  int slot = 0;
  if (auto it = part.find("slot"); it != part.end()) {
    if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() >= Mesh::kMaxSlots)
      w.At("slot").Fail("a whole number from 0 to " + std::to_string(Mesh::kMaxSlots - 1), &*it);
    slot = it->get<int>();
  }
  auto shapeIt = part.find("shape");
  if (shapeIt == part.end()) w.At("shape").Fail("\"box\", \"wedge\", \"cylinder\", \"cone\" or \"sphere\"");
  const std::string shape = shapeIt->is_string() ? shapeIt->get<std::string>() : "";
  glm::vec4 color{1};
  glm::vec3 position{0}, rotation{0}, scale{1};
  int segments = 12;
  if (auto it = part.find("color"); it != part.end()) color = ReadColor(*it, w.At("color"));
  if (auto it = part.find("position"); it != part.end()) position = ReadVec3(*it, w.At("position"));
  if (auto it = part.find("rotation"); it != part.end()) rotation = ReadVec3(*it, w.At("rotation"));
  if (auto it = part.find("scale"); it != part.end()) scale = ReadVec3(*it, w.At("scale"));
  if (auto it = part.find("segments"); it != part.end()) {
    if (!it->is_number_integer() || it->get<int>() < 3 || it->get<int>() > 64)
      w.At("segments").Fail("a whole number from 3 to 64", &*it);
    segments = it->get<int>();
  }
  // A zero scale would make the matrix singular, and zero x and z would divide by zero for a
  // plane. Indexing the const part is valid here: scale defaults to 1, so a zero must have come
  // from an existing key.
  if (scale.x == 0 || scale.y == 0 || scale.z == 0) w.At("scale").Fail("no zero scale", &part["scale"]);
  // Scale applies first, then rotation, then the move, so position is not affected by the part's
  // own scale.
  glm::mat4 m = glm::translate(glm::mat4(1), position) * glm::mat4_cast(Transform::QuatFromEuler(rotation)) *
                glm::scale(glm::mat4(1), scale);
  if (shape == "box") {
    ShapeWriter sw(mesh, m, color, {0, 0, 0});
    Box(sw);
  } else if (shape == "wedge") {
    // The centroid of the triangular profile. The slope passes through the origin, so a centre
    // there would give a dot product of 0 and not tell outside from inside.
    ShapeWriter sw(mesh, m, color, {0, -1.0f / 6, -1.0f / 6});
    Wedge(sw);
  } else if (shape == "cylinder") {
    ShapeWriter sw(mesh, m, color, {0, 0, 0});
    Cylinder(sw, segments);
  } else if (shape == "cone") {
    // A quarter of the height above the base, which is inside the cone.
    ShapeWriter sw(mesh, m, color, {0, -0.25f, 0});
    Cone(sw, segments);
  } else if (shape == "plane") {
    // The longer side takes the segments and the shorter as many as keep the
    // cells square: a road cut like its whole tile is hundreds of slivers,
    // which a rasteriser pays for far beyond their pixels.
    const float x = std::abs(scale.x), z = std::abs(scale.z), longest = std::max(x, z);
    // A centre below the sheet makes its triangles face up in unit space. With scale 10 by 4 and
    // 12 segments the grid is 12 by lround(4.8) = 5; the minimum of 1 keeps a very narrow strip
    // from having no cells.
    ShapeWriter sw(mesh, m, color, {0, -1, 0});
    Plane(sw, std::max(1, static_cast<int>(std::lround(static_cast<float>(segments) * x / longest))),
          std::max(1, static_cast<int>(std::lround(static_cast<float>(segments) * z / longest))));
  } else if (shape == "sphere") {
    ShapeWriter sw(mesh, m, color, {0, 0, 0});
    Sphere(sw, segments);
  } else {
    w.At("shape").Fail("\"box\", \"wedge\", \"cylinder\", \"cone\", \"sphere\" or \"plane\"", &*shapeIt);
  }
  return slot;
}

}  // namespace

Mesh Mesh::FromJson(const std::string& text, const std::string& file, const std::string& name) {
  Json doc;
  Where root{file, ""};
  if (std::string error = ParseJson(text, doc); !error.empty()) root.Fail("valid JSON (" + error + ")");
  if (!doc.is_object()) root.Fail("an object with \"parts\"");
  auto parts = doc.find("parts");
  if (parts == doc.end() || !parts->is_array() || parts->empty())
    root.At("parts").Fail("a non-empty array of parts", parts == doc.end() ? nullptr : &*parts);
  Mesh mesh;
  mesh.name = name;
  // Each part's vertices, then regrouped so that every slot is one range.
  std::vector<int> partSlot, partEnd;
  for (size_t i = 0; i < parts->size(); ++i) {
    partSlot.push_back(ReadPart(mesh, (*parts)[i], root.At("parts").At(i)));
    // Running ends: a box (36 vertices), a wedge (24) and another box give 36, 60 and 96, and each
    // part starts where the one before it ended.
    partEnd.push_back(static_cast<int>(mesh.vertices.size()));
  }
  std::vector<MeshVertex> grouped;
  grouped.reserve(mesh.vertices.size());
  // With those three parts in slots 0, 1 and 0, slot 0 gathers 0 to 36 and 60 to 96 as first 0,
  // count 72, and slot 1 becomes first 72, count 24. Empty slots are left out, so an index into
  // mesh.slots need not equal the slot number.
  for (int slot = 0; slot < kMaxSlots; ++slot) {
    const int first = static_cast<int>(grouped.size());
    for (size_t i = 0; i < partSlot.size(); ++i) {
      if (partSlot[i] != slot) continue;
      const int begin = i == 0 ? 0 : partEnd[i - 1];
      grouped.insert(grouped.end(), mesh.vertices.begin() + begin, mesh.vertices.begin() + partEnd[i]);
    }
    const int count = static_cast<int>(grouped.size()) - first;
    if (count > 0) mesh.slots.push_back({slot, first, count});
  }
  mesh.vertices = std::move(grouped);
  // The bounds start inside out, so the first vertex sets both ends.
  mesh.boundsMin = glm::vec3(1e30f);
  mesh.boundsMax = glm::vec3(-1e30f);
  for (const MeshVertex& v : mesh.vertices) {
    mesh.boundsMin = glm::min(mesh.boundsMin, v.position);
    mesh.boundsMax = glm::max(mesh.boundsMax, v.position);
  }
  return mesh;
}

void Mesh::RegisterKind(Engine& engine) {
  Assets* assets = &engine.assets();
  assets->RegisterKind("mesh", [assets](const std::string& name) -> std::shared_ptr<const void> {
    const std::string relative = "meshes/" + name + ".json";
    std::string text = assets->ReadText(relative);
    // The found path serves only to label error messages; the text has already been read.
    std::string file = assets->FindFile(relative);
    return std::make_shared<const Mesh>(FromJson(text, file, name));
  });
}

}  // namespace engine
