/*
 * Turns a finished prototype tree into a recipe and stamps copies from it. The constructor walks
 * the prototype once, numbering each entity and then its components with consecutive slots, and
 * refuses components that could not be copied. Build walks in the same order, so the object it
 * makes n-th is the copy of the one in slot n, and Map relies on that to redirect handles. Open
 * references are kept as node and part indices, which fit the prototype and a copy alike.
 */
#include "engine/core/Template.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"

namespace engine {

// The copy's object in the slot of each of the prototype's.
class Template::Map : public ObjectMap {
 public:
  // Keeps references only: the slot table and `made` must outlive the map, and `made` must be
  // filled before Find is called.
  Map(const Registry& registry, const std::vector<std::pair<const Object*, size_t>>& slots, std::vector<Object*>& made)
      : ObjectMap(registry), slots_(slots), made_(made) {}
  // Null means the object is not part of the prototype.
  Object* Find(const Object* prototype) const override {
    auto it = std::lower_bound(slots_.begin(), slots_.end(), prototype,
                               [](const std::pair<const Object*, size_t>& s, const Object* p) {
                                 // std::less orders unrelated pointers consistently, which a bare
                                 // < does not promise. The constructor's sort must use the same
                                 // order or the search misses.
                                 return std::less<const Object*>()(s.first, p);
                               });
    return it != slots_.end() && it->first == prototype ? made_[it->second] : nullptr;
  }

 private:
  const std::vector<std::pair<const Object*, size_t>>& slots_;
  std::vector<Object*>& made_;
};

Template::Template(Engine& engine, std::string name, std::string file, std::vector<std::unique_ptr<Entity>> prototype,
                   std::vector<std::string> layerNames, std::vector<OpenField> open, const LoadContext::Ids& ids)
    : name_(std::move(name)), file_(std::move(file)), prototype_(std::move(prototype)), layerNames_(std::move(layerNames)) {
  nodes_.reserve(prototype_.size());
  for (const auto& p : prototype_) {
    Node node;
    node.parent = 0;
    // Pre-order puts a parent before its children, so searching the nodes recorded so far is
    // enough. The root finds none and keeps 0.
    if (Entity* parent = p->parent())
      for (size_t i = 0; i < nodes_.size(); ++i)
        if (prototype_[i].get() == parent) node.parent = i;
    // The slot is the count so far: a root with two components takes 0, 1 and 2, and its first
    // child takes 3.
    slots_.emplace_back(p.get(), slots_.size());
    for (const auto& c : p->components()) {
      Part part{engine.registry().Find(*c), {}};
      if (!part.info || !part.info->create)
        throw LoadError(file_ + ": a component of '" + p->name + "' has no registered type to copy it by");
      // Checking create and every copy here lets Build call them without testing.
      for (const auto& f : part.info->fields) {
        if (!f.copy) throw LoadError(file_ + ": " + part.info->name + "." + f.name + " cannot be copied");
        if (f.remap) part.remapped.push_back(&f);
      }
      node.parts.push_back(std::move(part));
      slots_.emplace_back(c.get(), slots_.size());
    }
    nodes_.push_back(std::move(node));
  }
  // Sorting must wait until the numbering is done. Each slot number moves with its pointer, so it
  // still tells the creation order.
  std::sort(slots_.begin(), slots_.end(), [](const auto& a, const auto& b) { return std::less<const Object*>()(a.first, b.first); });

  if (open.empty()) return;
  auto nodeOf = [&](const Entity* e) {
    for (size_t i = 0; i < prototype_.size(); ++i)
      if (prototype_[i].get() == e) return i;
    throw LoadError(file_ + ": an open reference's entity is not part of the template");
  };
  auto scopeOf = [&](const LoadContext::Ids& m) {
    std::vector<std::pair<std::string, size_t>> scope;
    for (const auto& [id, e] : m) scope.emplace_back(id, nodeOf(e));
    return scope;
  };
  const auto own = scopeOf(ids);
  for (OpenField& f : open) {
    Open o{nodeOf(&f.component->entity()), 0, f.field, std::move(f.value), {}, std::move(f.origin)};
    // The component is remembered by its position in the entity, which is the same in every copy.
    const auto& comps = prototype_[o.node]->components();
    while (o.part < comps.size() && comps[o.part].get() != f.component) ++o.part;
    // Scopes of inner templates go first and this file's ids last, keeping the innermost-first
    // order.
    if (f.scopes)
      for (const auto& s : *f.scopes) o.scopes.push_back(scopeOf(s));
    o.scopes.push_back(own);
    open_.push_back(std::move(o));
  }
}

// Popping from the back works because of the pre-order; the vector's own destructor promises no
// order.
Template::~Template() {
  // Children before their parents, so each leaves a parent that is still there.
  while (!prototype_.empty()) prototype_.pop_back();
}

Entity* Template::Build(Engine& engine, Layers& layers, bool addUnknownLayers, std::vector<PlacedField>* placed) const {
  // Indexed by the prototype's layer number, holding the target table's number: if layer 2 here
  // has a name that `layers` keeps at 5, layerOf[2] is 5.
  int layerOf[Layers::kMaxLayers];
  for (size_t i = 0; i < layerNames_.size(); ++i) {
    const std::string& n = layerNames_[i];
    // Layer 0 maps to 0 whatever its name.
    layerOf[i] = i == 0 ? 0 : addUnknownLayers ? layers.Add(n) : layers.NameToLayer(n);
    if (layerOf[i] >= 0) continue;
    // A name the table lacks matters only if some entity is on that layer; otherwise its -1 is
    // never read.
    for (const auto& p : prototype_)
      if (p->layer == static_cast<int>(i))
        throw LoadError(file_ + ": entity '" + p->name + "' is on layer '" + n +
                        "', which is not named in the scene's \"layers\"");
  }
  std::vector<Object*> made(slots_.size());
  std::vector<Entity*> entities(prototype_.size());
  size_t slot = 0;
  for (size_t i = 0; i < prototype_.size(); ++i) {
    const Entity& p = *prototype_[i];
    Entity* e = engine.Own(std::make_unique<Entity>(engine, p.name));
    entities[i] = e;
    // Slots must be handed out exactly as in the constructor, entity first and then its
    // components, or handles would be redirected to the wrong objects.
    made[slot++] = e;
    e->tag = p.tag;
    e->layer = layerOf[p.layer];
    e->persistent = p.persistent;
    if (!p.activeSelf()) e->SetActive(false);
    // The parent's copy already exists thanks to the pre-order. The root is skipped because its
    // parent index is its own.
    if (i > 0) e->transform().SetParent(&entities[nodes_[i].parent]->transform(), false);
    e->transform().SetLocalPosition(p.transform().localPosition());
    e->transform().SetLocalRotation(p.transform().localRotation());
    e->transform().SetLocalScale(p.transform().localScale());
    const Node& node = nodes_[i];
    for (size_t k = 0; k < node.parts.size(); ++k) {
      const Component& from = *p.components()[k];
      std::unique_ptr<Component> c = node.parts[k].info->create();
      c->SetEnabled(from.enabled());
      for (const auto& f : node.parts[k].info->fields) f.copy(f.member.get(), c.get(), &from);
      // The raw pointer is noted before the move below empties `c`.
      made[slot++] = c.get();
      e->Attach(std::move(c));
    }
  }
  // Handles between the prototype's own objects now name the copy's.
  const Map map(engine.registry(), slots_, made);
  // A second pass, because a handle may point forward: a component on the root can name a child
  // that did not exist when its fields were copied.
  for (size_t i = 0; i < prototype_.size(); ++i) {
    const Node& node = nodes_[i];
    for (size_t k = 0; k < node.parts.size(); ++k)
      for (const Registry::FieldInfo* f : node.parts[k].remapped)
        f->remap(f->member.get(), entities[i]->components()[k].get(), map);
  }
  if (placed)
    for (const Open& o : open_) {
      // The stored node indices become this copy's entities, so each placed copy gets scopes of
      // its own.
      auto scopes = std::make_shared<LoadContext::Scopes>();
      for (const auto& scope : o.scopes) {
        LoadContext::Ids& ids = scopes->emplace_back();
        for (const auto& [id, node] : scope) ids.emplace(id, entities[node]);
      }
      placed->push_back({entities[o.node]->components()[o.part].get(), o.field, o.value, std::move(scopes), o.origin});
    }
  return entities[0];
}

}  // namespace engine
