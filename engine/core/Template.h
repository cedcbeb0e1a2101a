// A designer-built entity from which copies are instantiated; the copy is
// named like the template. Loaded from templates/NAME.json and read once, into
// a prototype: an entity tree that never goes live, whose components hold the
// designer-set values and whose references between its own entities and
// components are resolved. A broken template fails at load, not in play.
//
// A copy is made from the prototype without reading the file again: entities
// with the same name, tag, flags and placement, components of the same types
// with every registered field copied, and handles that named the prototype's
// own objects pointing at the copy's. Layers are kept by name and numbered by
// the table of the scene the copy is placed in. A field holding "^#id"
// references (ids of the placing file, Registry.h) is read again by each file
// that places a copy; a copy made at run time keeps it as the prototype has it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Registry.h"

namespace engine {

class Engine;
class Entity;
class Layers;
class Object;

class Template {
 public:
  // A prototype's field whose "^#id" references no file has named yet: its
  // value as written, the scopes of the templates inside this one that it came
  // through (innermost first, over prototype entities; this file's own ids
  // are added), and where it was written.
  struct OpenField {
    const Component* component;
    const Registry::FieldInfo* field;
    std::shared_ptr<const Json> value;
    std::shared_ptr<const LoadContext::Scopes> scopes;  // null: written by this file
    std::string origin;
  };
  // The same field of a copy, for the placing file to read again.
  struct PlacedField {
    Component* component;
    const Registry::FieldInfo* field;
    std::shared_ptr<const Json> value;
    std::shared_ptr<const LoadContext::Scopes> scopes;
    std::string origin;
  };

  // `prototype` in pre-order, the root first, as Engine::Disown gives it;
  // `layerNames` the table its entities' layer numbers refer to; `ids` the
  // file's ids of prototype entities.
  Template(Engine& engine, std::string name, std::string file, std::vector<std::unique_ptr<Entity>> prototype,
           std::vector<std::string> layerNames, std::vector<OpenField> open = {},
           const LoadContext::Ids& ids = {});
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  // The prototype's root entity, for looking at what every copy's root carries
  // (it never goes live: no hook of it ever runs).
  const Entity& root() const { return *prototype_.front(); }

  // A copy owned by the engine but not yet live (Engine::Adopt runs its hooks).
  // Layer names are looked up in `layers`, or added to it with addUnknownLayers;
  // throws LoadError naming the entity and layer that `layers` lacks, before
  // anything is made.
  // With `placed`, the copy's open fields are added to it.
  Entity* Build(Engine& engine, Layers& layers, bool addUnknownLayers = false,
                std::vector<PlacedField>* placed = nullptr) const;
  bool hasOpenFields() const { return !open_.empty(); }

 private:
  struct Part {
    const Registry::ComponentInfo* info;
    std::vector<const Registry::FieldInfo*> remapped;  // the fields that may hold a handle
  };
  struct Node {
    size_t parent;  // index of the parent node; the root's is its own, 0
    std::vector<Part> parts;
  };
  class Map;

  std::string name_;
  std::string file_;
  std::vector<std::unique_ptr<Entity>> prototype_;
  std::vector<Node> nodes_;
  std::vector<std::string> layerNames_;
  std::vector<std::pair<const Object*, size_t>> slots_;  // the prototype's objects, sorted, with their slot
  struct Open {
    size_t node, part;
    const Registry::FieldInfo* field;
    std::shared_ptr<const Json> value;
    std::vector<std::vector<std::pair<std::string, size_t>>> scopes;  // id -> node, innermost first, this file last
    std::string origin;
  };
  std::vector<Open> open_;
};

template <>
struct AssetTraits<Template> {
  static constexpr const char* kind = "template";
};

}  // namespace engine
